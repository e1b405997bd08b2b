// Host and client in two processes, over 127.0.0.1.
#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "net/NetFixture.h"

namespace sl::test {
namespace {

// The client process: joins, sends a command, waits for the host's answer, leaves. Its exit
// status says how far it got.
int runClient(int portPipe) {
    // The read blocks until the parent has written the port. If the parent closes its end without
    // writing, the read comes up short and the result is 10.
    std::uint16_t port = 0;
    if (read(portPipe, &port, sizeof port) != static_cast<ssize_t>(sizeof port))
        return 10;
    Peer client;
    if (!client.net.startClient("127.0.0.1", port))
        return 11;
    // Being connected is not enough: the code below uses localPlayer() and player(1), so it waits
    // until both player objects exist here.
    if (!waitUntil({&client},
                   [&] { return client.net.isClientConnected() && client.net.objectCount() == 2; }))
        return 12;
    client.localPlayer()->sendCommand(TestPlayer::kCmdCmdSay, "from the other process", true, 2.0f);
    if (!waitUntil({&client}, [&] {
            TestPlayer* host = client.player(1);
            return host && !host->heard.empty();
        }))
        return 13;
    if (client.player(1)->heard[0] != "answer")
        return 14;
    client.net.stop();
    return 0;
}

TEST(TwoProcessTest, AClientInAnotherProcessJoinsCommandsHearsTheAnswerAndLeaves) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Empties the stdio buffers before the fork, as the child would otherwise inherit a copy of
    // any pending output.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child gives up its copy of the write end. While it held one, its own read could
        // never see the end of the pipe.
        close(pipeEnds[1]);
        // _exit leaves without returning into the test runner or running exit handlers that belong
        // to the parent.
        _exit(runClient(pipeEnds[0]));
    }
    // The host is created after the fork, so the child does not inherit its socket.
    close(pipeEnds[0]);
    Peer host;
    ASSERT_TRUE(host.net.startHost(0));
    const std::uint16_t port = host.net.port();
    ASSERT_EQ(write(pipeEnds[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(pipeEnds[1]);

    const bool heard = waitUntil({&host}, [&] {
        TestPlayer* remote = host.player(2);
        return remote && !remote->said.empty();
    });
    if (heard) {
        EXPECT_EQ(host.player(2)->said[0], "from the other process!2");
        host.localPlayer()->sendRpc(TestPlayer::kRpcRpcSay, "answer");
        EXPECT_TRUE(waitUntil({&host}, [&] { return !host.serverLeft.empty(); }));
        EXPECT_EQ(host.serverReasons.at(0).cause, NetDisconnectCause::Left);
    }
    int status = 0;
    pid_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // WNOHANG makes waitpid return 0 while the child is running. The predicate that is never true
    // just keeps the host stepping for a short slice, so the client can still be served while the
    // loop polls.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        waitUntil(
            {&host}, [] { return false; }, 0.01);
    if (done == 0) {
        kill(child, SIGKILL);
        // After the kill, a blocking wait collects the child so that no zombie process remains.
        waitpid(child, &status, 0);
        FAIL() << "the client process did not finish";
    }
    // Checked only now, so that a client that was never heard has still been collected, and its
    // exit status below can tell how far it got.
    EXPECT_TRUE(heard);
    // The exit code has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no port, 11 cannot join, 12 not accepted, "
                                         "13 no answer, 14 wrong answer";
}

}  // namespace
}  // namespace sl::test
