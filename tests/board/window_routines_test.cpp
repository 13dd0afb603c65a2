#include <gtest/gtest.h>

#include <QPointer>
#include <vector>

#include "board/message_callbacks.h"
#include "board/mouse_hook.h"
#include "board/plain_window.h"
#include "board/window_routines.h"
#include "board_test_support.h"

namespace vantaro::board {
namespace {

class WindowRoutinesTest : public ::testing::Test {
  protected:
    void SetUp() override { test::EnsureApplication(); }
};

TEST_F(WindowRoutinesTest, CallbacksRunInOrderAndAreForgottenWithTheirWindow) {
    std::vector<std::string> calls;
    PlainWindow* window = CreatePlainWindow("画板", QSize(120, 80), nullptr, nullptr, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pos(), CentredOrigin(QSize(120, 80)));
    auto record = [&](const char* name) {
        return [&calls, name, window](QWidget* w, std::intptr_t wParam, std::intptr_t lParam) {
            EXPECT_EQ(w, window);
            calls.push_back(std::string(name) + ":" + std::to_string(wParam) + ":" +
                            std::to_string(UnpackPoint(lParam).x()) + "," +
                            std::to_string(UnpackPoint(lParam).y()));
        };
    };
    ASSERT_TRUE(RegisterMessageCallback(window, kLeftButtonDownMessage, record("first")));
    ASSERT_TRUE(RegisterMessageCallback(window, kLeftButtonDownMessage, record("second")));
    EXPECT_FALSE(RegisterMessageCallback(nullptr, kLeftButtonDownMessage, record("none")));

    test::Press(window, QPoint(-3, 7));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1:-3,7", "second:1:-3,7"}));

    QPointer<PlainWindow> watched = window;
    delete window;
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(Callbacks().Has(window, kLeftButtonDownMessage));
    DispatchMessageCallbacks(window, kLeftButtonDownMessage, 0, 0);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WindowRoutinesTest, PointsAreSigned16BitHalves) {
    for (QPoint point :
         {QPoint(0, 0), QPoint(300, 120), QPoint(-200, -70), QPoint(32767, -32768)}) {
        EXPECT_EQ(UnpackPoint(PackPoint(point)), point);
    }
}

TEST_F(WindowRoutinesTest, PlaceWindowKeepsWhatIsNotGiven) {
    QWidget window;
    window.setGeometry(10, 20, 200, 100);
    ASSERT_TRUE(PlaceWindow(&window, 30, 40));
    EXPECT_EQ(window.geometry(), QRect(30, 40, 200, 100));
    ASSERT_TRUE(PlaceWindow(&window, std::nullopt, std::nullopt, 150, 90));
    EXPECT_EQ(window.geometry(), QRect(30, 40, 150, 90));
    EXPECT_FALSE(PlaceWindow(nullptr, 1, 1));
}

TEST_F(WindowRoutinesTest, EdgeAutoHideHidesBeyondTheEdgeAndComesBack) {
    EdgeAutoHide edge;
    constexpr int kWidth = 300;
    constexpr int kScreen = 800;
    edge.hotRectangle = {2, 50, 2 + kWidth - 1, 150};
    // The pointer inside the window keeps it.
    EXPECT_FALSE(edge.OnPointer(kMouseMoveMessage, 100, 100, 2, kWidth, kScreen, false).left);
    // Outside it, the window goes beyond the left edge and into the top band.
    auto hide = edge.OnPointer(kMouseMoveMessage, 500, 100, 2, kWidth, kScreen, false);
    EXPECT_EQ(hide.left, -kWidth);
    EXPECT_EQ(hide.topmost, true);
    EXPECT_TRUE(edge.Hidden());
    edge.hotRectangle = {-kWidth, 50, -1, 150};
    EXPECT_FALSE(edge.OnPointer(kMouseMoveMessage, 5, 100, -kWidth, kWidth, kScreen, false).left);
    auto show = edge.OnPointer(kMouseMoveMessage, 2, 100, -kWidth, kWidth, kScreen, false);
    EXPECT_EQ(show.left, 0);
    EXPECT_EQ(show.topmost, false);
    EXPECT_FALSE(edge.Hidden());
    // A window away from both edges never hides.
    edge.hotRectangle = {300, 50, 599, 150};
    EXPECT_FALSE(edge.OnPointer(kMouseMoveMessage, 10, 10, 300, kWidth, kScreen, false).left);
    EXPECT_EQ(edge.LastMessage(), kMouseMoveMessage);
}

TEST_F(WindowRoutinesTest, HookClampsPointsLeftOfTheScreenToZero) {
    std::vector<QPoint> seen;
    GlobalMouseHook hook([&](int, int x, int y) { seen.emplace_back(x, y); });
    hook.Report(kMouseMoveMessage, QPoint(-15, 40));
    hook.Report(kMouseMoveMessage, QPoint(65536 + 10, 5));  // wraps as a 16-bit value
    EXPECT_EQ(seen, (std::vector<QPoint>{QPoint(0, 40), QPoint(10, 5)}));
}

}  // namespace
}  // namespace vantaro::board
