#pragma once

#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace vantaro::platform {
class ChildProcess;
}

namespace vantaro::test {

// A four-second stream (160x120, 25 fps, with sound) in one-second HLS segments, made by the
// real ffmpeg and served over HTTP (or HTTPS, with a certificate made for the test) on 127.0.0.1
// by a server this object starts and ends. Address("stream.m3u8") is its playlist; addresses
// under /hang/ are never answered.
class HlsServer {
  public:
    enum class Scheme { kHttp, kHttps };
    explicit HlsServer(Scheme scheme = Scheme::kHttp);
    ~HlsServer();
    HlsServer(const HlsServer&) = delete;
    HlsServer& operator=(const HlsServer&) = delete;

    bool Ready() const { return made_ && !port_.empty(); }
    std::string Address(const std::string& path) const;
    // A file in the served folder.
    std::string Folder(const std::string& name) const { return dir_ / name; }

  private:
    TempDir dir_;
    Scheme scheme_;
    bool made_ = false;
    std::unique_ptr<platform::ChildProcess> server_;
    std::string port_;
};

// An HTTP proxy on 127.0.0.1 that forwards http:// requests and tunnels https:// ones (CONNECT)
// to 127.0.0.1, and keeps each request line it was sent.
class HttpProxy {
  public:
    HttpProxy();
    ~HttpProxy();
    HttpProxy(const HttpProxy&) = delete;
    HttpProxy& operator=(const HttpProxy&) = delete;

    bool Ready() const { return !port_.empty(); }
    // "http://127.0.0.1:PORT", as http_proxy names it.
    std::string Address() const { return "http://127.0.0.1:" + port_; }
    std::vector<std::string> Requests() const;

  private:
    TempDir dir_;
    std::unique_ptr<platform::ChildProcess> server_;
    std::string port_;
};

}  // namespace vantaro::test
