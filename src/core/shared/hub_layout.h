#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace platform::ui {
class SuperButton;
}

namespace core {

// A large button on a hub's board, in the hubs' common look.
platform::ui::SuperButton* make_hub_button(QWidget* board, const char* name, const QString& caption,
                                           const QRect& geometry);

// A module's hub covers the main window's host area; the area is given in the
// host window's coordinates, the hub is a top-level window placed on screen.
void place_over_host_area(QWidget* hub, const QRect& area, QWidget* host);

// The hub's layout after a size change: the background label fills the hub,
// the board with the big buttons stays centred, and the bottom strip of a
// stretching picture and a fixed one runs along the background's foot.
void lay_out_hub(QWidget* hub, QWidget* background, QWidget* board, QWidget* stretching_strip,
                 QWidget* fixed_strip);

}  // namespace core
