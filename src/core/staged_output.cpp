#include "core/staged_output.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "core/paths.h"
#include "platform/file_path.h"
#include "platform/file_system.h"

namespace vantaro::core {

std::string TemporaryOutputPath(const std::string& finalPath) {
    static std::atomic<unsigned> counter{0};
    namespace fs = std::filesystem;
    const fs::path path = platform::FilePath(finalPath);
    const std::string name = platform::PathText(path.filename());
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension =
        dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    const std::string tag = ".part-" + std::to_string(platform::CurrentProcessId()) + "-" +
                            std::to_string(counter.fetch_add(1) + 1);
    std::string hidden = "." + stem + tag + extension;
    return SiblingPath(finalPath, hidden);
}

StagedOutput::StagedOutput(std::string finalPath)
    : final_(std::move(finalPath)), temporary_(TemporaryOutputPath(final_)) {}

StagedOutput::~StagedOutput() {
    Discard();
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : final_(std::move(other.final_)),
      temporary_(std::move(other.temporary_)),
      pending_(other.pending_) {
    other.pending_ = false;
}

StagedOutput& StagedOutput::operator=(StagedOutput&& other) noexcept {
    if (this != &other) {
        Discard();
        final_ = std::move(other.final_);
        temporary_ = std::move(other.temporary_);
        pending_ = other.pending_;
        other.pending_ = false;
    }
    return *this;
}

bool StagedOutput::Commit(std::string* error) {
    if (!pending_) return false;
    std::error_code code;
    // rename(2) replaces a file already there in one step: a reader never sees a half file.
    std::filesystem::rename(platform::FilePath(temporary_), platform::FilePath(final_), code);
    if (code) {
        if (error) *error = code.message();
        return false;
    }
    pending_ = false;
    return true;
}

void StagedOutput::Discard() {
    if (!pending_) return;
    pending_ = false;
    std::error_code code;
    std::filesystem::remove(platform::FilePath(temporary_), code);
}

std::vector<std::string> WithOutput(std::vector<std::string> argv, const std::string& output) {
    if (!argv.empty()) argv.back() = ToolPathArgument(output);
    return argv;
}

long long RegularFileSize(const std::string& path) {
    std::error_code error;
    const auto file = platform::FilePath(path);
    if (!std::filesystem::is_regular_file(file, error)) return -1;
    auto size = std::filesystem::file_size(file, error);
    return error ? -1 : static_cast<long long>(size);
}

}  // namespace vantaro::core
