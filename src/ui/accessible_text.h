#pragma once

#include <QAccessible>
#include <algorithm>

namespace nyx {

// The parts of a text interface that a text which assistive technology may read, but not
// select, scroll or place by pointer, answers alike: the selection cannot be changed from
// outside, there are no character boxes, and the text has no attributes.
class TReadOnlyTextParts : public QAccessibleTextInterface {
  public:
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = std::max(offset, characterCount());
        return {};
    }
};

}  // namespace nyx
