/*
 * open() sends the address to the installed handler if there is one, and otherwise to
 * QDesktopServices. The handler lives in a function-local static that setHandler() replaces;
 * setting an empty handler falls back to the desktop.
 */
#include "platform/ShellOpen.h"
#include <QDesktopServices>

namespace shellopen {
namespace {
std::function<bool(const QUrl &)> &handler()
{
    static std::function<bool(const QUrl &)> h;
    return h;
}
} // namespace

bool open(const QUrl &url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void setHandler(std::function<bool(const QUrl &)> h) { handler() = std::move(h); }
} // namespace shellopen
