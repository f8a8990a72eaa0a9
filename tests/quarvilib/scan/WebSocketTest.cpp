#include "quarvilib/scan/WebSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>
#include <string>
#include <vector>

#include "quarvilib/scan/ScanMessages.h"
#include "tests/quarvilib/scan/LoopbackPeer.h"

namespace {

using qrQuarviV12_6_0_140::EasyWebsockets::Callback_Imp;
using qrQuarviV12_6_0_140::EasyWebsockets::WebSocket;
using tonaro::testing::LoopbackPeer;
namespace ZSC = qrQuarviV12_6_0_140::ZSC;

/** Collects the messages of the scanning code for one test. */
class MessageLog final {
public:
    MessageLog() {
        previous_ = ZSC::SetMessageSink([this](std::string_view text) { text_ += text; });
    }
    ~MessageLog() { ZSC::SetMessageSink(previous_); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    ZSC::MessageSink previous_;
};

class WebSocketTest : public ::testing::Test {
protected:
    MessageLog messages;
};

TEST_F(WebSocketTest, RefusesUrlsAndOriginsOutsideItsLimitsAndSchemes) {
    struct Case {
        std::string url;
        std::string origin;
        const char* message;
    };
    const std::string host127 = "ws://" + std::string(122, 'h'); // 127 characters in all
    const Case cases[] = {
        {host127 + "x", "", "ERROR: url size limit exceeded: "},
        {"ws://localhost:1", std::string(200, 'o'), "ERROR: origin size limit exceeded: "},
        {"wss://localhost:1/", "", "ERROR: Could not parse WebSocket url: wss://localhost:1/"},
        {"http://localhost/", "", "ERROR: Could not parse WebSocket url: "},
        {"localhost:80", "", "ERROR: Could not parse WebSocket url: "},
    };
    for (const Case& c : cases) {
        MessageLog log;
        EXPECT_EQ(WebSocket::from_url(c.url, c.origin), nullptr) << c.url;
        EXPECT_NE(log.text().find(c.message), std::string::npos) << c.url << ": " << log.text();
    }
    MessageLog log;
    EXPECT_EQ(WebSocket::from_url(host127, "", 200), nullptr); // no such host: null, no message
    EXPECT_EQ(log.text().find("size limit"), std::string::npos);
}

TEST_F(WebSocketTest, SendsTheOpeningHandshakeWithPathHostPortAndOrigin) {
    struct Case {
        std::string path;
        const char* requestLine;
    };
    for (const Case& c : {Case{"", "GET / HTTP/1.1\r\n"}, Case{"/svc/list", "GET /svc/list HTTP/1.1\r\n"}}) {
        std::string request;
        {
            LoopbackPeer peer([&](int fd) { request = LoopbackPeer::upgrade(fd); });
            auto client = WebSocket::from_url(peer.url(c.path), "tonaro");
            ASSERT_NE(client, nullptr);
            EXPECT_EQ(client->getReadyState(), WebSocket::OPEN);
        }
        EXPECT_EQ(request.rfind(c.requestLine, 0), 0u) << request;
        EXPECT_NE(request.find("Host: 127.0.0.1:"), std::string::npos);
        EXPECT_NE(request.find("Origin: tonaro\r\n"), std::string::npos);
        EXPECT_NE(request.find("Sec-WebSocket-Version: 13\r\n"), std::string::npos);
    }
}

TEST_F(WebSocketTest, RefusesAHandshakeWithAWrongStatusAcceptValueOrOverlongLine) {
    struct Case {
        const char* name;
        std::function<void(int)> answer;
        const char* message; // null: no message
    };
    const Case cases[] = {
        {"status 200", [](int fd) { LoopbackPeer::readRequest(fd); LoopbackPeer::sendText(fd, "HTTP/1.1 200 OK\r\n\r\n"); },
         "ERROR: Got bad status connecting to "},
        {"wrong accept",
         [](int fd) {
             LoopbackPeer::readRequest(fd);
             LoopbackPeer::sendText(fd, "HTTP/1.1 101 OK\r\nSec-WebSocket-Accept: AAAA\r\n\r\n");
         },
         "ERROR: Got no valid accept value"},
        {"no accept",
         [](int fd) { LoopbackPeer::readRequest(fd); LoopbackPeer::sendText(fd, "HTTP/1.1 101 OK\r\n\r\n"); },
         "ERROR: Got no valid accept value"},
        {"long status line",
         [](int fd) { LoopbackPeer::readRequest(fd); LoopbackPeer::sendText(fd, "HTTP/1.1 101 " + std::string(300, 'x')); },
         "ERROR: Got invalid status line connecting to: "},
        {"long header line",
         [](int fd) {
             LoopbackPeer::readRequest(fd);
             LoopbackPeer::sendText(fd, "HTTP/1.1 101 OK\r\nX-Filler: " + std::string(300, 'x') + "\r\n\r\n");
         },
         "ERROR: Got invalid header line"},
        {"closed during handshake", [](int fd) { LoopbackPeer::readRequest(fd); }, nullptr},
    };
    for (const Case& c : cases) {
        MessageLog log;
        bool clientClosed = false;
        {
            LoopbackPeer peer([&](int fd) {
                c.answer(fd);
                if (c.message) clientClosed = LoopbackPeer::sawEnd(fd);
            });
            EXPECT_EQ(WebSocket::from_url(peer.url()), nullptr) << c.name;
        }
        if (c.message) {
            EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
            EXPECT_TRUE(clientClosed) << c.name;
        } else {
            EXPECT_EQ(log.text(), "") << c.name;
        }
    }
}

TEST_F(WebSocketTest, APeerThatNeverAnswersTheHandshakeEndsTheAttemptAtItsDeadline) {
    std::binary_semaphore done(0);
    LoopbackPeer peer([&](int fd) {
        LoopbackPeer::readRequest(fd);
        done.acquire();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebSocket::from_url(peer.url(), "", 100), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)); // not the default 5 s
    done.release();
}

TEST_F(WebSocketTest, APeerThatNeverStopsSendingHeadersEndsTheHandshakeAtItsDeadline) {
    LoopbackPeer peer([](int fd) {
        LoopbackPeer::readRequest(fd);
        std::string headers = "HTTP/1.1 101 OK\r\n";
        while (headers.size() < 65536) headers += "X-Filler: 1\r\n";
        // Until the client leaves (the send fails), ten seconds at most.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until &&
               ::send(fd, headers.data(), headers.size(), MSG_NOSIGNAL) == ssize_t(headers.size()))
            headers = headers.substr(headers.find("X-Filler"));
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebSocket::from_url(peer.url(), "", 200), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the handshake outlived its deadline";
}

/** A connected client and its peer, whose script runs after the upgrade. */
class ConnectedTest : public WebSocketTest {
protected:
    void connect(std::function<void(int)> script, bool mask = true) {
        peer_ = std::make_unique<LoopbackPeer>([script = std::move(script)](int fd) {
            LoopbackPeer::upgrade(fd);
            script(fd);
        });
        client_ = mask ? WebSocket::from_url(peer_->url()) : WebSocket::from_url_no_mask(peer_->url());
        ASSERT_NE(client_, nullptr);
    }
    /** Polls until `done` or two seconds passed. */
    void pollUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < until) client_->poll(20);
    }
    void TearDown() override {
        client_.reset();
        peer_.reset();
    }
    std::unique_ptr<LoopbackPeer> peer_;
    WebSocket::pointer client_;
};

/** Unmasks a received client frame's payload; answers the header size through `headerSize`. */
std::string unmaskedPayload(const std::vector<uint8_t>& frame, size_t headerSize, bool masked) {
    std::string payload(frame.begin() + std::ptrdiff_t(headerSize), frame.end());
    if (masked)
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(payload[i] ^ frame[headerSize - 4 + (i & 3)]);
    return payload;
}

TEST_F(ConnectedTest, FrameHeadersGrowWithThePayloadAndMaskingAddsAFreshKey) {
    struct Case {
        size_t payload;
        size_t header;
    };
    const Case cases[] = {{0, 2}, {125, 2}, {126, 4}, {65535, 4}, {65536, 10}};
    for (const bool mask : {true, false}) {
        std::vector<std::vector<uint8_t>> frames;
        connect(
            [&](int fd) {
                for (const Case& c : cases) frames.push_back(LoopbackPeer::readBytes(fd, c.header + (mask ? 4 : 0) + c.payload));
                frames.push_back(LoopbackPeer::readBytes(fd, 2 + (mask ? 4 : 0) + 3));
            },
            mask);
        for (const Case& c : cases) client_->send(std::string(c.payload, 'p'));
        client_->send("abc");
        for (int i = 0; i < 50; ++i) client_->poll(10);
        TearDown();
        ASSERT_EQ(frames.size(), std::size(cases) + 1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const size_t header = cases[i].header + (mask ? 4 : 0);
            ASSERT_EQ(frames[i].size(), header + cases[i].payload) << i;
            EXPECT_EQ(frames[i][0], 0x81);
            EXPECT_EQ(bool(frames[i][1] & 0x80), mask);
            EXPECT_EQ(unmaskedPayload(frames[i], header, mask), std::string(cases[i].payload, 'p')) << i;
        }
        if (mask) {
            const auto keyOf = [](const std::vector<uint8_t>& f) { return std::vector<uint8_t>(f.begin() + 2, f.begin() + 6); };
            EXPECT_NE(keyOf(frames[0]), keyOf(frames[1])); // one key per frame
            EXPECT_EQ(unmaskedPayload(frames.back(), 6, true), "abc");
        }
    }
}

TEST_F(ConnectedTest, CloseSendsItsFrameOnceAndQueuesNothingAfter) {
    std::vector<uint8_t> received;
    bool ended = false;
    connect([&](int fd) {
        received = LoopbackPeer::readBytes(fd, 6);
        ended = LoopbackPeer::sawEnd(fd);
    });
    client_->close();
    EXPECT_EQ(client_->getReadyState(), WebSocket::CLOSING);
    client_->send("late");
    client_->sendPing();
    client_->poll(0);
    EXPECT_EQ(client_->getReadyState(), WebSocket::CLOSED);
    client_->close();
    client_->poll(1);
    TearDown();
    EXPECT_EQ(received, (std::vector<uint8_t>{0x88, 0x80, 0, 0, 0, 0}));
    EXPECT_TRUE(ended);
}

TEST_F(ConnectedTest, AnswersAPingWithItsPayloadAndDropsAPong) {
    std::vector<uint8_t> pong;
    std::atomic<bool> answered{false};
    connect([&](int fd) {
        LoopbackPeer::sendBytes(fd, LoopbackPeer::frame(10, "ignored"));
        LoopbackPeer::sendBytes(fd, LoopbackPeer::frame(9, "abc"));
        pong = LoopbackPeer::readBytes(fd, 2 + 4 + 3);
        answered = true;
        LoopbackPeer::sawEnd(fd);
    });
    std::string message = "before";
    pollUntil([&] {
        client_->get_message(message);
        return answered.load();
    });
    TearDown();
    ASSERT_EQ(pong.size(), 9u);
    EXPECT_EQ(pong[0], 0x8a);
    EXPECT_EQ(pong[1], 0x83);
    EXPECT_EQ(unmaskedPayload(pong, 6, true), "abc");
    EXPECT_EQ(message, "before");
    EXPECT_EQ(messages.text(), "");
}

TEST_F(ConnectedTest, DecodesAFrameThatArrivesInTwoPartsAndFragmentedMessages) {
    std::binary_semaphore firstHalfRead(0), wholeRead(0);
    const std::vector<uint8_t> whole = LoopbackPeer::frame(1, std::string(300, 'w'));
    connect([&](int fd) {
        LoopbackPeer::sendBytes(fd, std::vector<uint8_t>(whole.begin(), whole.begin() + 100));
        firstHalfRead.acquire();
        LoopbackPeer::sendBytes(fd, std::vector<uint8_t>(whole.begin() + 100, whole.end()));
        wholeRead.acquire();
        LoopbackPeer::sendBytes(fd, LoopbackPeer::frame(1, "frag", false));
        LoopbackPeer::sendBytes(fd, LoopbackPeer::frame(0, "ment"));
        LoopbackPeer::sawEnd(fd);
    });
    std::string message;
    client_->poll(500);
    client_->get_message(message);
    EXPECT_EQ(message, "");
    firstHalfRead.release();
    pollUntil([&] {
        client_->get_message(message);
        return !message.empty();
    });
    EXPECT_EQ(message, std::string(300, 'w'));
    wholeRead.release();
    pollUntil([&] {
        client_->get_message(message);
        return message == "fragment";
    });
    EXPECT_EQ(message, "fragment");
}

TEST_F(ConnectedTest, TwoBufferedMessagesLeaveTheSecondAndDispatchTwice) {
    std::binary_semaphore firstPairRead(0);
    connect([&](int fd) {
        std::vector<uint8_t> both = LoopbackPeer::frame(1, "one");
        const std::vector<uint8_t> two = LoopbackPeer::frame(2, "two");
        both.insert(both.end(), two.begin(), two.end());
        LoopbackPeer::sendBytes(fd, both);
        firstPairRead.acquire();
        LoopbackPeer::sendBytes(fd, both);
        LoopbackPeer::sawEnd(fd);
    });
    std::string message;
    pollUntil([&] {
        client_->get_message(message);
        return message == "two";
    });
    EXPECT_EQ(message, "two");
    firstPairRead.release();
    struct Collect final : Callback_Imp {
        void operator()(const std::string& text) override { texts.push_back(text); }
        std::vector<std::string> texts;
    } collect;
    pollUntil([&] {
        client_->_dispatch(collect);
        return collect.texts.size() >= 2;
    });
    EXPECT_EQ(collect.texts, (std::vector<std::string>{"one", "two"}));
}

TEST_F(ConnectedTest, UnexpectedOpcodesTooLongMessagesAndAPeerThatLeavesCloseTheClient) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
        int32_t state;
    };
    std::vector<uint8_t> huge = {0x82, 127, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}; // 2^63 - 1 bytes
    std::vector<uint8_t> tooLong = {0x82, 127, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x01};          // 16 MiB + 1
    const Case cases[] = {
        {"opcode 3", LoopbackPeer::frame(3, "x"), "ERROR: Got unexpected WebSocket message.\n", WebSocket::CLOSED},
        {"64-bit length", huge, "ERROR: WebSocket message longer than", WebSocket::CLOSED},
        {"16 MiB + 1", tooLong, "ERROR: WebSocket message longer than", WebSocket::CLOSED},
        {"peer leaves", {}, "Disconnected with socketerrno: ", WebSocket::CLOSED},
        {"close frame", LoopbackPeer::frame(8, ""), nullptr, WebSocket::CLOSED},
    };
    for (const Case& c : cases) {
        MessageLog log;
        connect([&](int fd) {
            if (!c.bytes.empty()) LoopbackPeer::sendBytes(fd, c.bytes);
            if (c.bytes.empty()) return; // the script's end closes the connection
            LoopbackPeer::sawEnd(fd);
        });
        std::string message;
        pollUntil([&] {
            client_->get_message(message);
            return client_->getReadyState() == c.state;
        });
        EXPECT_EQ(client_->getReadyState(), c.state) << c.name;
        EXPECT_EQ(message, "") << c.name;
        if (c.message) EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
        TearDown();
    }
}

TEST_F(ConnectedTest, PollReturnsAtItsTimeOutWhenNoAnswerComes) {
    std::binary_semaphore done(0);
    connect([&](int) { done.acquire(); });
    client_->send("anyone?");
    const auto start = std::chrono::steady_clock::now();
    client_->poll(50);
    std::string message;
    client_->get_message(message);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(message, "");
    EXPECT_EQ(client_->getReadyState(), WebSocket::OPEN);
    done.release();
    TearDown(); // the peer's acquire still touches `done` after the release returns
}

} // namespace
