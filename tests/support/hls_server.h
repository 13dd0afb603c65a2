#pragma once

#include <memory>
#include <string>

#include "test_support.h"

namespace vantaro::platform {
class ChildProcess;
}

namespace vantaro::test {

// A four-second stream (160x120, 25 fps, with sound) in one-second HLS segments, made by the
// real ffmpeg and served over HTTP on 127.0.0.1 by a server this object starts and ends.
// Address("stream.m3u8") is its playlist; addresses under /hang/ are never answered.
class HlsServer {
  public:
    HlsServer();
    ~HlsServer();
    HlsServer(const HlsServer&) = delete;
    HlsServer& operator=(const HlsServer&) = delete;

    bool Ready() const { return made_ && !port_.empty(); }
    std::string Address(const std::string& path) const;
    // A file in the served folder.
    std::string Folder(const std::string& name) const { return dir_ / name; }

  private:
    TempDir dir_;
    bool made_ = false;
    std::unique_ptr<platform::ChildProcess> server_;
    std::string port_;
};

}  // namespace vantaro::test
