#pragma once

#include <Qt>
#include <cstddef>

// A mouse cursor of the system's set, or none (nullptr): the normal arrow.
class Cursor {
public:
    constexpr Cursor(std::nullptr_t = nullptr) {}
    constexpr explicit Cursor(Qt::CursorShape shape) : m_shape(shape), m_set(true) {}

    bool isNull() const { return !m_set; }
    Qt::CursorShape shape() const { return m_shape; }

    constexpr bool operator==(const Cursor& other) const
    {
        return m_set == other.m_set && (!m_set || m_shape == other.m_shape);
    }

private:
    Qt::CursorShape m_shape = Qt::ArrowCursor;
    bool m_set = false;
};

namespace System::Cursors {
// Over a divider between controls side by side, and between stacked ones.
inline constexpr Cursor SplitterEastWest{Qt::SplitHCursor};
inline constexpr Cursor SplitterNorthSouth{Qt::SplitVCursor};
// Over something that opens when clicked (a link).
inline constexpr Cursor FingerPointer{Qt::PointingHandCursor};
// The normal arrow.
inline constexpr Cursor StandardPointer{Qt::ArrowCursor};
} // namespace System::Cursors
