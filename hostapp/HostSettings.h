#pragma once
#include <QString>

// The host's own settings: user, password and role password, from the environment (EST026_USER_NAME,
// EST026_PASSWORD, ZEPRA_ROLE_PASSWORD) or else the file est026.conf of the installation.
struct HostSettings {
    QString userName;
    QString password;
    QString rolePassword;
    static HostSettings load(const QString& configDirectory);
};
