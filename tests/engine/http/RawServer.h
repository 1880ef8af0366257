#pragma once

// A loopback TCP server for tests that need to see the raw request bytes or to
// misbehave at the socket level (close without a reply, keep a connection
// open, trickle). One thread; serves connections one after another with the
// reply function given.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class RawServer {
public:
    // Given the raw request, returns the raw reply; none closes the connection at once.
    using Reply = std::function<std::optional<std::string>(const std::string& request)>;
    // Writes the answer itself on the socket; the server is stopping when
    // stopping() turns true, and the handler should return then.
    using Handler = std::function<void(int socket, const std::string& request)>;

    // keepAlive: read further requests from a connection after answering,
    // until the client closes it.
    explicit RawServer(Reply reply, bool keepAlive = false)
        : RawServer(Handler{}, std::move(reply), keepAlive) {}
    explicit RawServer(Handler handler) : RawServer(std::move(handler), Reply{}, false) {}

    RawServer(Handler handler, Reply reply, bool keepAlive)
        : handler_(std::move(handler)), reply_(std::move(reply)), keepAlive_(keepAlive) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~RawServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The connection (counting from 0) on which each request arrived.
    std::vector<int> connectionOfEach() const {
        std::lock_guard lock(mutex_);
        return connectionOf_;
    }
    bool stopping() const { return stop_; }
    // Inside a reply: how many requests came before this one on its connection.
    int earlierOnConnection() const { return earlierOnConnection_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            earlierOnConnection_ = 0;
            while (serve(client, connections_) && keepAlive_ && !stop_) ++earlierOnConnection_;
            ++connections_;
            ::close(client);
        }
    }

    // Reads the head and a Content-Length body, then answers; false when no
    // whole request came or the reply closes the connection.
    bool serve(int client, int connection) {
        std::string data;
        char buffer[4096];
        std::size_t want = std::string::npos;
        while (true) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            data.append(buffer, static_cast<std::size_t>(n));
            const std::size_t head = data.find("\r\n\r\n");
            if (head != std::string::npos && want == std::string::npos) {
                std::size_t length = 0;
                const std::size_t cl = data.find("Content-Length: ");
                if (cl != std::string::npos && cl < head) length = std::stoul(data.substr(cl + 16));
                want = head + 4 + length;
            }
            if (want != std::string::npos && data.size() >= want) break;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(data);
            connectionOf_.push_back(connection);
        }
        if (handler_) {
            handler_(client, data);
            return false;
        }
        std::optional<std::string> reply = reply_(data);
        if (!reply) return false;
        ::send(client, reply->data(), reply->size(), MSG_NOSIGNAL);
        return true;
    }

    Handler handler_;
    Reply reply_;
    bool keepAlive_ = false;
    int connections_ = 0;
    int earlierOnConnection_ = 0;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> connectionOf_;
};
