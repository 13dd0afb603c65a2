#include "hls_server.h"

#include "platform/process.h"

namespace vantaro::test {

HlsServer::HlsServer() {
    made_ = RunProgram({Ffmpeg(),    "-hide_banner",
                        "-loglevel", "error",
                        "-f",        "lavfi",
                        "-i",        "testsrc=size=160x120:rate=25:duration=4",
                        "-f",        "lavfi",
                        "-i",        "sine=frequency=440:duration=4",
                        "-c:v",      "libx264",
                        "-preset",   "ultrafast",
                        "-pix_fmt",  "yuv420p",
                        "-g",        "25",
                        "-c:a",      "aac",
                        "-shortest", "-f",
                        "hls",       "-hls_time",
                        "1",         "-hls_playlist_type",
                        "vod",       dir_ / "stream.m3u8"})
                .exitCode == 0;
    std::string error;
    server_ = platform::ChildProcess::Spawn(
        {"python3", VANTARO_DOWNLOAD_SERVER, dir_.Path().string()}, {}, &error);
    if (!server_) return;
    // The server's first line is its port.
    std::string line;
    char c;
    while (server_->Read(&c, 1) == 1 && c != '\n') line += c;
    port_ = line;
}

HlsServer::~HlsServer() {
    if (!server_) return;
    server_->TerminateGroup();
    server_->Wait();
}

std::string HlsServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + port_ + "/" + path;
}

}  // namespace vantaro::test
