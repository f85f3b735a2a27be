#pragma once
// Opens web addresses and files with the desktop's default handler ("open" verb).
#include <QUrl>
#include <functional>

namespace shellopen {
bool open(const QUrl &url);
// Tests replace the handler to see what would be opened; an empty one restores the desktop's.
void setHandler(std::function<bool(const QUrl &)> handler);
}
