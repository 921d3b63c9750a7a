/*
 * Looks at windows and steers them from outside Qt, over an Xlib connection of its own. The
 * readers fetch window properties and server state, free Xlib's buffers and give an empty or zero
 * value when there is nothing to read. Most of the requests go as client messages through
 * sendToRoot() to the window manager, which acts on them in its own time, so a caller has to wait
 * for the effect. The methods need the connection the constructor opens.
 */
#include "support/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace bwtest {

namespace {

// The _MOTIF_WM_HINTS bits the program's boxes are told by.
constexpr unsigned long kMotifFunctions = 1UL << 0;
// With this bit set the other bits name functions taken away instead of granted, so motifHints()
// does not read them.
constexpr unsigned long kMotifFunctionAll = 1UL << 0;
constexpr unsigned long kMotifFunctionMinimize = 1UL << 3;
constexpr unsigned long kMotifFunctionMaximize = 1UL << 4;
constexpr unsigned long kMotifFunctionClose = 1UL << 5;

// The action and source fields of the messages below. Source 2 marks a request made for the user,
// which managers may honour where they would refuse a program's own.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceUser = 2;

} // namespace

// Opens the display named by DISPLAY; the pointer is null when that fails, which is why the
// destructor tests it.
WindowManager::WindowManager() : m_display(XOpenDisplay(nullptr)) {}

WindowManager::~WindowManager()
{
    if (m_display)
        XCloseDisplay(m_display);
}

// False creates an atom that does not exist yet, so a name nobody has used still gives a valid
// atom and simply matches no property.
unsigned long WindowManager::atom(const char* name) const
{
    return XInternAtom(m_display, name, False);
}

// Goes in two steps: the root window's property names a check window kept by the manager, and that
// window carries the name. Empty when no manager has announced itself.
QString WindowManager::name() const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window check = 0;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                           atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1)
        check = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    if (!check)
        return {};
    // The first buffer is already freed; a stale pointer must not be freed again if the second
    // read fails.
    data = nullptr;
    QString text;
    // The length counts 32-bit units, so 256 allows up to 1024 bytes; count then holds bytes, as
    // UTF-8 text has format 8.
    if (XGetWindowProperty(m_display, check, atom("_NET_WM_NAME"), 0, 256, False,
                           atom("UTF8_STRING"), &type, &format, &count, &after, &data) == Success &&
        data)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    return text;
}

WindowManager::SizeHints WindowManager::normalHints(quint64 window) const
{
    SizeHints hints;
    XSizeHints size{};
    long supplied = 0;
    if (!XGetWMNormalHints(m_display, Window(window), &size, &supplied))
        return hints;
    // The flags tell which fields the window really set; a size without its flag stays at the
    // default of SizeHints.
    if (size.flags & PMinSize)
        hints.minimum = QSize(size.min_width, size.min_height);
    if (size.flags & PMaxSize)
        hints.maximum = QSize(size.max_width, size.max_height);
    return hints;
}

WindowManager::MotifHints WindowManager::motifHints(quint64 window) const
{
    MotifHints hints;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom motif = atom("_MOTIF_WM_HINTS");
    if (XGetWindowProperty(m_display, Window(window), motif, 0, 5, False, motif, &type, &format,
                           &count, &after, &data) == Success &&
        data && count >= 3) {
        // Xlib hands over format 32 data as an array of long, which is 8 bytes on 64-bit Linux, so
        // a cast to a 32-bit type would read wrong values.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        hints.present = true;
        // Flags 1 with functions 40 (8 + 32) give minimize and close but not maximize. Functions 1
        // means all, and counts as no list given.
        hints.functionsGiven = (values[0] & kMotifFunctions) && !(values[1] & kMotifFunctionAll);
        if (hints.functionsGiven) {
            hints.close = values[1] & kMotifFunctionClose;
            hints.minimize = values[1] & kMotifFunctionMinimize;
            hints.maximize = values[1] & kMotifFunctionMaximize;
        }
    }
    if (data)
        XFree(data);
    return hints;
}

// Gives the names of up to 64 atoms in the property's order. A missing property, or one of another
// type, leaves count at 0 and the list empty.
QStringList WindowManager::atoms(quint64 window, const char* property) const
{
    QStringList names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, Window(window), atom(property), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        const auto* values = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* text = XGetAtomName(m_display, values[i]);
            names << QString::fromLatin1(text);
            XFree(text);
        }
    }
    if (data)
        XFree(data);
    return names;
}

bool WindowManager::hasProperty(quint64 window, const char* property) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(m_display, Window(window), atom(property), 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success;
    if (data)
        XFree(data);
    // The call succeeds for a missing property too and then reports type 0 (None), so success
    // alone proves nothing.
    return read && type != 0;
}

quint64 WindowManager::transientFor(quint64 window) const
{
    Window owner = 0;
    if (!XGetTransientForHint(m_display, Window(window), &owner))
        return 0;
    return owner;
}

// The window's inside size, without its border or the manager's frame.
QSize WindowManager::size(quint64 window) const
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(m_display, Window(window), &root, &x, &y, &width, &height, &border, &depth))
        return {};
    return QSize(int(width), int(height));
}

namespace {
// The first count CARDINALs of a window's property; empty when it has fewer.
std::vector<long> cardinals(::_XDisplay* display, Window window, Atom property, long count)
{
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long read = 0, after = 0;
    unsigned char* data = nullptr;
    // At most count items are asked for, so fewer means that the property is short or missing.
    if (XGetWindowProperty(display, window, property, 0, count, False, XA_CARDINAL, &type, &format,
                           &read, &after, &data) == Success &&
        data && format == 32 && read >= static_cast<unsigned long>(count)) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}
} // namespace

// Grows the client area by the extents the manager reports. A 400 x 300 window at (100, 130) with
// extents 2, 2, 28, 2 gives (98, 102), 404 x 330. Null when no extents are set.
QRect WindowManager::frameGeometry(quint64 window) const
{
    const std::vector<long> extents =
        cardinals(m_display, Window(window), atom("_NET_FRAME_EXTENTS"), 4);
    if (extents.empty())
        return {};
    Window child = 0;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(m_display, Window(window), DefaultRootWindow(m_display), 0, 0, &x,
                               &y, &child))
        return {};
    const QSize own = size(window);
    // Left, right, top, bottom.
    return QRect(x - int(extents[0]), y - int(extents[2]),
                 own.width() + int(extents[0] + extents[1]),
                 own.height() + int(extents[2] + extents[3]));
}

QRect WindowManager::workArea() const
{
    const Window root = DefaultRootWindow(m_display);
    const std::vector<long> current = cardinals(m_display, root, atom("_NET_CURRENT_DESKTOP"), 1);
    const long desktop = current.empty() ? 0 : current[0];
    // The property holds four values for each desktop, so reading goes up to the end of the
    // current one: desktop 2 asks for 12 values and starts at index 8. If there are fewer, the
    // whole root window is taken.
    const std::vector<long> areas =
        cardinals(m_display, root, atom("_NET_WORKAREA"), 4 * (desktop + 1));
    if (areas.empty()) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, root, &attributes);
        return QRect(0, 0, attributes.width, attributes.height);
    }
    const size_t at = size_t(4 * desktop);
    return QRect(int(areas[at]), int(areas[at + 1]), int(areas[at + 2]), int(areas[at + 3]));
}

// The top left of the client area, not of the frame, on the root window. XGetGeometry() would give
// it relative to the parent, which may be a frame.
QPoint WindowManager::position(quint64 window) const
{
    Window child = 0;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(m_display, Window(window), DefaultRootWindow(m_display), 0, 0, &x,
                               &y, &child))
        return {};
    return QPoint(x, y);
}

// Gives 0 for a direct child of the root, that is, a window the manager has not put in a frame,
// and also when the query fails.
quint64 WindowManager::parentOf(quint64 window) const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, Window(window), &root, &parent, &children, &count))
        return 0;
    // Xlib allocates the list of children even though only the parent is wanted.
    if (children)
        XFree(children);
    return parent == root ? 0 : quint64(parent);
}

// IsViewable needs all ancestors mapped as well, so a mapped window inside an unmapped frame does
// not count.
bool WindowManager::isViewable(quint64 window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, Window(window), &attributes) &&
           attributes.map_state == IsViewable;
}

// What the manager announces as active; inputFocus() asks the server instead, and the two can
// differ.
quint64 WindowManager::activeWindow() const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    quint64 active = 0;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom("_NET_ACTIVE_WINDOW"), 0,
                           1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        active = *reinterpret_cast<const Window*>(data);
    if (data)
        XFree(data);
    return active;
}

// Besides a window this can be 0 (None) or 1 (PointerRoot), when no single window has the focus.
quint64 WindowManager::inputFocus() const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    return focus;
}

void WindowManager::sendToRoot(quint64 window, const char* type, const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    // Window managers select these masks on the root window, which is how the message reaches
    // them.
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Waits until the server has handled the event, not until the manager has acted on it.
    XSync(m_display, False);
}

// One message can carry two states, so that both directions of maximising change together; a null
// second is sent as 0.
void WindowManager::addState(quint64 window, const char* first, const char* second)
{
    sendToRoot(window, "_NET_WM_STATE",
               {kStateAdd, long(atom(first)), second ? long(atom(second)) : 0, kSourceUser, 0});
}

void WindowManager::removeState(quint64 window, const char* first, const char* second)
{
    sendToRoot(window, "_NET_WM_STATE",
               {kStateRemove, long(atom(first)), second ? long(atom(second)) : 0, kSourceUser, 0});
}

// The flags come to 0x2f0a: gravity 10, four bits for the four values given, and source 2. Static
// gravity makes x and y the place of the client area itself, not of its frame.
void WindowManager::moveResize(quint64 window, QRect geometry)
{
    // Static gravity; x, y, width and height given; from the user.
    const long flags = 10 | (0xf << 8) | (kSourceUser << 12);
    sendToRoot(window, "_NET_MOVERESIZE_WINDOW",
               {flags, geometry.x(), geometry.y(), geometry.width(), geometry.height()});
}

void WindowManager::activate(quint64 window)
{
    sendToRoot(window, "_NET_ACTIVE_WINDOW", {kSourceUser, CurrentTime, 0, 0, 0});
}

void WindowManager::iconify(quint64 window)
{
    sendToRoot(window, "WM_CHANGE_STATE", {IconicState, 0, 0, 0, 0});
}

// Sent to the window itself with an empty mask, so it reaches the client that created it. It only
// asks: the program may still raise a question or stay open.
void WindowManager::closeBox(quint64 window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, Window(window), False, NoEventMask, &event);
    XSync(m_display, False);
}

// A plain move request without a message to the manager. XFlush() only sends it, so the server may
// not have handled it on return.
void WindowManager::moveUnmapped(quint64 window, QPoint to)
{
    XMoveWindow(m_display, Window(window), to.x(), to.y());
    XFlush(m_display);
}

// Puts a dock along the bottom edge that reserves its height. The server destroys it when this
// object's connection closes. Type and struts are set before mapping, so that the manager finds
// them when the window appears.
void WindowManager::addPanel(int height)
{
    const int screen = DefaultScreen(m_display);
    const int width = DisplayWidth(m_display, screen);
    const Window panel = XCreateSimpleWindow(
        m_display, DefaultRootWindow(m_display), 0, DisplayHeight(m_display, screen) - height,
        unsigned(width), unsigned(height), 0, 0, BlackPixel(m_display, screen));
    const Atom dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(m_display, panel, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // Left, right, top, bottom; then where along each edge.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    // A height of 40 on a screen 1920 wide reserves 40 at the bottom, from x 0 to 1919.
    XChangeProperty(m_display, panel, atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    // The older form, the first four values only, for managers that do not read the partial one.
    XChangeProperty(m_display, panel, atom("_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(m_display, panel);
    XFlush(m_display);
}

} // namespace bwtest
