#pragma once
#include <QString>

// Settings of the library that are not the host's to give: the database service, user and password used
// when the library must open a connection of its own, and the application-role password. Each comes from
// an environment variable, else from "est026.conf" (key=value lines) beside the library's binary:
//   EST026_SERVER_NAME  / server_name
//   EST026_USER_NAME    / user_name
//   EST026_PASSWORD     / password
//   ZEPRA_ROLE_PASSWORD / role_password
// The passwords are never logged, shown or written anywhere by the library.
struct LibrarySettings {
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    static LibrarySettings load();
    // The folder the library's binary lies in (the executable's when linked statically).
    static QString libraryDirectory();
};
