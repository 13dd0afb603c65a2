#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantaro::download {

// One line of a task list, numbered from 1 in file order, as UTF-8 text; or, when it cannot be
// read, why (its text is then empty).
struct TaskListLine {
    int number = 0;
    std::string text;
    std::string problem;
};

// The lines of a task-list file. Lines end with CR LF or a bare LF (files saved on Linux). A BOM
// decides UTF-8 or UTF-16 (either byte order) for the whole file. Without one, each line is
// decoded on its own, since lists are pasted together from several sources: a line that is
// valid UTF-8 stays as it is, anything else is read as GB18030 (task lists written on Chinese
// Windows). A line holding a zero byte, or bytes that neither reading accepts, is reported
// with its problem and the other lines still count.
std::vector<TaskListLine> TaskListLines(std::string_view bytes);

}  // namespace vantaro::download
