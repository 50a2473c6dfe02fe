#pragma once

#include <QBoxLayout>

#include <cstddef>
#include <vector>

// Makes a list of widgets in a layout hold exactly count items, keeping the
// ones it already has: a redraw with the same number of entries reuses every
// widget (and whatever the user is doing with it), and only a change in the
// number adds or removes some at the end.
template <typename Widget, typename Make>
void resizeReused(std::vector<Widget*>& items, std::size_t count, QBoxLayout* layout, Make make)
{
    while (items.size() < count) {
        Widget* item = make();
        layout->addWidget(item);
        items.push_back(item);
    }
    while (items.size() > count) {
        delete items.back();
        items.pop_back();
    }
}
