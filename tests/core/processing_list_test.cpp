#include "core/processing_list.h"

#include <gtest/gtest.h>

#include "core/list_commands.h"

namespace vantaro::core {

namespace {
std::vector<ProcessingTask> Rows(int count) {
    std::vector<ProcessingTask> tasks(count);
    for (int i = 0; i < count; ++i) tasks[i].cells[kId] = std::to_string(i + 1);
    return tasks;
}
std::vector<std::string> Ids(const ProcessingList& list) {
    std::vector<std::string> ids;
    for (const auto& row : list.Rows()) ids.push_back(row.cells[kId]);
    return ids;
}
}  // namespace

TEST(ListCommands, DeleteCheckedKeepsTheOthersInOrder) {
    ProcessingList list;
    list.ReplaceAll(Rows(4));
    list.SetChecked(0, true);
    list.SetChecked(2, true);
    DeleteCheckedRows(list);
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"2", "4"}));
}

TEST(ListCommands, InvertAndSelectAll) {
    ProcessingList list;
    list.ReplaceAll(Rows(3));
    InvertRowChecks(list);
    EXPECT_TRUE(list.Checked(0) && list.Checked(1) && list.Checked(2));
    InvertRowChecks(list);
    list.SetChecked(1, true);
    SelectAllRows(list);
    EXPECT_TRUE(list.Checked(0) && list.Checked(1) && list.Checked(2));
    ClearRows(list);
    EXPECT_EQ(list.RowCount(), 0);
}

TEST(ListCommands, CopyGivesTheCurrentRowsCellOrNothing) {
    ProcessingList list;
    list.ReplaceAll(Rows(2));
    list.SetCell(1, kFileName, "b.mp4");
    EXPECT_EQ(CopyCellText(list, 1, kFileName), "b.mp4");
    EXPECT_EQ(CopyCellText(list, 1, kDuration), "");   // not read yet
    EXPECT_EQ(CopyCellText(list, -1, kFileName), "");  // no current row
}

TEST(ProcessingList, WritesToVanishedRowsAreDroppedAndChangesAreReported) {
    ProcessingList list;
    list.ReplaceAll(Rows(2));
    std::vector<ListChange> changes;
    list.SetListener([&](const ListChange& c) { changes.push_back(c); });
    EXPECT_TRUE(list.SetCell(1, kStatus, "完成"));
    EXPECT_TRUE(list.SetCell(1, kStatus, "完成"));  // unchanged: not reported again
    EXPECT_FALSE(list.SetCell(5, kStatus, "完成"));
    EXPECT_EQ(list.Cell(5, kStatus), "");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ListChange::Kind::Cell);
    EXPECT_EQ(changes[0].row, 1);
    list.ClearColumn(kStatus);
    EXPECT_EQ(list.Cell(1, kStatus), "");
}

}  // namespace vantaro::core
