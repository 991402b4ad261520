/*
 * Checks that WaitCursor shows the wait override cursor while in scope and brings back the
 * previous state when the scope ends, also when an exception leaves it. It also checks nested
 * guards, and that a cursor set outside the guards returns once they are gone.
 */
#include "platform/ui/waitcursor.h"
#include "testapp.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform::ui;

namespace {

Qt::CursorShape overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The test never sets a bitmap cursor, so this shape stands for no override at all.
    return cursor ? cursor->shape() : Qt::BitmapCursor;  // BitmapCursor: no override
}

TEST(UiWaitCursor, RestoredOnEveryExitIncludingExceptions)
{
    test::app();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_THROW(
        {
            WaitCursor wait;
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
            throw std::runtime_error("transfer failed");
        },
        std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Nested guards and an outer cursor set by someone else.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
            // restore() puts the wait cursor back after other code changed the override.
            inner.restore();
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    // Each guard removes only its own override, so the cross set before them comes back; the test
    // removes the cross itself.
    EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
