// zdb.h from several threads of a host in C at once, each thread with handles of its own: c_threads_host, run
// as a child on every backend, connects, runs a good and a bad statement, and disconnects in a loop on four
// threads; every call must do what it should and every thread must read its own last error. The sanitizer
// stages run the same program under ThreadSanitizer.
#include "BatchEnvironment.h"
#include "SuiteDb.h"
#include "SuiteServers.h"
#include "TestDirs.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

class CThreadsHost : public ::testing::TestWithParam<testsupport::SuiteServer> {};

TEST_P(CThreadsHost, EveryCallFromFourThreadsDoesWhatItShould) {
    const std::optional<QString> server = GetParam().demo(20);
    if (!server)
        GTEST_SKIP() << "no " << GetParam().name << " server here (EST_PG_URI names the test cluster)";
    QProcess p;
    p.setProcessEnvironment(testsupport::batchEnvironment(testsupport::rolePassword()));
    // Enough rounds that a race on the session's table of connections showed in most runs before it had a lock.
    p.start(testdirs::binDir() + "/c_threads_host", {*server, QStringLiteral("4"), QStringLiteral("150")});
    ASSERT_TRUE(p.waitForFinished(600000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("c_threads_host: ok\n")) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, CThreadsHost, ::testing::ValuesIn(testsupport::suiteServers()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
