// The plug-in ends cleanly in every order a host may choose to end it, on every backend: each case is a host
// process (unload_host) that opens the report modeless and then ends as the case says. A crash fails the
// case, and so does anything of the library left once it is unloaded or its QApplication is gone; the
// sanitizer build runs the same table and fails a case on a leak or a use of freed memory at exit.
#include "BatchEnvironment.h"
#include "SuiteServers.h"
#include "TestDirs.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Order {
    const char* name;
    bool qtHost;
    QStringList steps;
};

const Order kOrders[] = {
    {"QtHostLibExitThenDlclose", true, {"open", "libexit", "dlclose"}},
    // The host returns from main with the window open: its QApplication goes before the plug-in is unloaded.
    {"QtHostLibExitThenExitWithoutDlclose", true, {"open", "libexit"}},
    {"QtHostExitsWithTheWindowOpenAndNoLibExit", true, {"open"}},
    {"QtHostDestroysItsApplicationThenLibExitAndDlclose", true, {"open", "app-end", "libexit", "dlclose"}},
    {"QtHostLibExitThenDestroysItsApplicationThenDlclose", true, {"open", "libexit", "app-end", "dlclose"}},
    {"QtHostDestroysItsApplicationAndExitsWithoutLibExit", true, {"open", "app-end"}},
    {"QtHostDlclosesWithoutLibExit", true, {"open", "dlclose"}},
    {"HostWithoutQtLibExitThenDlclose", false, {"open", "libexit", "dlclose"}},
    {"HostWithoutQtLibExitThenExitWithoutDlclose", false, {"open", "libexit"}},
    {"HostWithoutQtExitsWithTheWindowOpenAndNoLibExit", false, {"open"}},
};

struct Case {
    Order order;
    testsupport::SuiteServer server;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.order.name << " on " << c.server.name;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Order& o : kOrders)
        for (const testsupport::SuiteServer& s : testsupport::suiteServers())
            all.push_back({o, s});
    return all;
}

class UnloadOrder : public ::testing::TestWithParam<Case> {};

TEST_P(UnloadOrder, EndsCleanly) {
    const Case& c = GetParam();
    const std::optional<QString> server = c.server.demo(200);
    if (!server) GTEST_SKIP() << "no " << c.server.name << " server here (EST_PG_URI names the test cluster)";
    QStringList args;
    if (c.order.qtHost) args << QStringLiteral("--qt");
    args << *server << c.order.steps;
    QProcess host;
    host.setProcessEnvironment(testsupport::batchEnvironment(testsupport::rolePassword()));
    host.start(testdirs::binDir() + "/unload_host", args);
    ASSERT_TRUE(host.waitForFinished(120000));
    const QString err = QString::fromUtf8(host.readAllStandardError());
    ASSERT_EQ(host.exitStatus(), QProcess::NormalExit) << "the host crashed\n" << err.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    const bool unloadedAtExit = !c.order.steps.contains(QStringLiteral("dlclose"));
    EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()),
              unloadedAtExit ? QStringLiteral("unload_host: ok (the plug-in is unloaded at exit)\n")
                             : QStringLiteral("unload_host: ok\n"))
        << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryOrderOnEveryBackend, UnloadOrder, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             return std::string(info.param.order.name) + "_" + info.param.server.name;
                         });

} // namespace
