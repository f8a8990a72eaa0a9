#pragma once
// Debian's websocketd on a loopback port running the stand-in local service
// (tests/fixtures/swivex/service.py), and the settings that point the client at it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Paths.h"
#include "quarvilib/scan/WebSocket.h"
#include "tests/quarvilib/scan/LoopbackPeer.h"
#include "tests/support/Fixtures.h"

namespace tonaro::testing {

using qrQuarviV12_6_0_140::EasyWebsockets::WebSocket;

/** A free loopback port: bound once by a peer that is then dropped. */
inline int freePort() {
    LoopbackPeer probe([](int) {});
    return probe.port();
}

/** Debian's websocketd on a loopback port, running the stand-in service. */
class ServiceProcess final {
public:
    ServiceProcess() : port_(freePort()) { start(); }
    ~ServiceProcess() { stop(); }

    int port() const { return port_; }

    void start() {
        const std::string script = (fixturesDir() / "swivex" / "service.py").string();
        const std::string portArgument = "--port=" + std::to_string(port_);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("websocketd", "websocketd", portArgument.c_str(), "--address=127.0.0.1", "--loglevel=error",
                   "python3", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it takes a connection.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (WebSocket::from_url(address(), "", 1000)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string address() const { return "ws://127.0.0.1:" + std::to_string(port_); }

private:
    int port_;
    pid_t pid_ = -1;
};

/** The client's settings file naming the service's port. */
inline void WriteServiceSettings(const ServiceProcess& service) {
    std::ofstream(platform::libraryFolder() / "settings.txt")
        << "swivex_url = 127.0.0.1\nswivex_port=" << service.port() << "\n";
}

} // namespace tonaro::testing
