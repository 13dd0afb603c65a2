#include "hls_server.h"

#include <fstream>

#include "platform/process.h"

namespace vantaro::test {

namespace {

// Starts a server script and reads its first line, the port it listens on; empty when it
// could not start.
std::string StartServer(const std::vector<std::string>& argv,
                        std::unique_ptr<platform::ChildProcess>& server) {
    std::string error;
    server = platform::ChildProcess::Spawn(argv, {}, &error);
    if (!server) return {};
    std::string line;
    char c;
    while (server->Read(&c, 1) == 1 && c != '\n') line += c;
    return line;
}

void StopServer(std::unique_ptr<platform::ChildProcess>& server) {
    if (!server) return;
    server->TerminateGroup();
    server->Wait();
}

}  // namespace

HlsServer::HlsServer(Scheme scheme) : scheme_(scheme) {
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
    std::vector<std::string> argv = {"python3", VANTARO_DOWNLOAD_SERVER, dir_.Path().string()};
    if (scheme_ == Scheme::kHttps) {
        // A certificate of its own for 127.0.0.1; the tool does not verify it by default.
        const std::string pem = dir_ / "server.pem";
        made_ = made_ &&
                RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days",
                            "1", "-subj", "/CN=127.0.0.1", "-keyout", pem, "-out", pem})
                        .exitCode == 0;
        argv.insert(argv.end(), {"--tls", pem});
    }
    if (made_) port_ = StartServer(argv, server_);
}

HlsServer::~HlsServer() {
    StopServer(server_);
}

std::string HlsServer::Address(const std::string& path) const {
    const char* scheme = scheme_ == Scheme::kHttps ? "https" : "http";
    return std::string(scheme) + "://127.0.0.1:" + port_ + "/" + path;
}

HttpProxy::HttpProxy() {
    port_ = StartServer({"python3", VANTARO_DOWNLOAD_PROXY, dir_ / "requests.txt"}, server_);
}

HttpProxy::~HttpProxy() {
    StopServer(server_);
}

std::vector<std::string> HttpProxy::Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(dir_ / "requests.txt");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

}  // namespace vantaro::test
