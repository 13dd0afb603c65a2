#include "platform/process.h"

#include <set>

namespace vantaro::platform {

namespace {

// Every child not yet destroyed, for TerminateAll. Taken before a child's own lock, never after.
std::mutex liveMutex;
std::set<ChildProcess*>& LiveChildren() {
    // Never destroyed: a child may outlive the statics at exit.
    static auto* children = new std::set<ChildProcess*>;
    return *children;
}

}  // namespace

void ChildProcess::Enlist(ChildProcess* child) {
    std::lock_guard lock(liveMutex);
    LiveChildren().insert(child);
}

void ChildProcess::Dismiss(ChildProcess* child) {
    std::lock_guard lock(liveMutex);
    LiveChildren().erase(child);
}

void ChildProcess::TerminateAll() {
    std::lock_guard lock(liveMutex);
    for (ChildProcess* child : LiveChildren()) child->TerminateGroup();
}

bool ChildProcess::WasTerminated() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

}  // namespace vantaro::platform
