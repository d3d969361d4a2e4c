#include "message_boxes.h"

#include "controls.h"
#include "screen_capture.h"
#include "window_finder.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace e2e {

namespace {

struct StandardIcon {
    MessageBoxIcon kind;
    LPCWSTR resource;
};

const std::array<StandardIcon, 4> kStandardIcons = {{
    {MessageBoxIcon::Error, IDI_ERROR},
    {MessageBoxIcon::Warning, IDI_WARNING},
    {MessageBoxIcon::Question, IDI_QUESTION},
    {MessageBoxIcon::Information, IDI_INFORMATION},
}};

// Draws the icon at the given size on a plain background, the way the icon control does.
Image RenderIcon(LPCWSTR resource, int width, int height, uint32_t background)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);

    HBRUSH brush = CreateSolidBrush(RGB(background >> 16, (background >> 8) & 0xFF, background & 0xFF));
    RECT all{0, 0, width, height};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, LoadIconW(nullptr, resource), width, height, 0, nullptr, DI_NORMAL);

    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(memory, x, y);
            image.pixels[static_cast<size_t>(y) * width + x] = Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

// Mean difference per colour channel, 0 for equal pictures, up to 255.
double MeanDifference(const Image& a, const Image& b)
{
    long long total = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift <= 16; shift += 8) {
            total += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                              static_cast<int>((b.pixels[i] >> shift) & 0xFF));
        }
    }
    return static_cast<double>(total) / (3.0 * static_cast<double>(a.pixels.size()));
}

// The standard icon that the picture of an icon control shows, or Unknown.
MessageBoxIcon ClosestStandardIcon(const Image& shown)
{
    // The icons' corners are transparent, so a corner shows the background.
    const uint32_t background = shown.At(0, 0);
    // The same standard icon drawn here matches exactly (0); the closest pair of
    // different icons, question and information (the same blue disc with another
    // sign), lies about 5 apart.
    constexpr double kSameIcon = 2.0;
    MessageBoxIcon best = MessageBoxIcon::Unknown;
    double bestDifference = std::numeric_limits<double>::max();
    for (const StandardIcon& candidate : kStandardIcons) {
        const double difference =
            MeanDifference(shown, RenderIcon(candidate.resource, shown.width, shown.height, background));
        if (difference < bestDifference) {
            bestDifference = difference;
            best = candidate.kind;
        }
    }
    return bestDifference <= kSameIcon ? best : MessageBoxIcon::Unknown;
}

}  // namespace

HWND WaitForMessageBox(const TargetProcess& process, std::wstring_view caption, Milliseconds timeout)
{
    return WaitForTopLevelWindow(
        process,
        [&](HWND window) {
            return ClassNameOf(window) == kDialogClass && CaptionOf(window) == caption &&
                   GetDlgItem(window, kMessageBoxTextId) != nullptr;
        },
        timeout);
}

std::wstring MessageBoxText(HWND messageBox)
{
    return GetControlText(messageBox, kMessageBoxTextId);
}

bool HasButton(HWND messageBox, int buttonId)
{
    HWND button = GetDlgItem(messageBox, buttonId);
    return button && IsWindowVisible(button) && ClassNameOf(button) == L"Button";
}

void AnswerMessageBox(HWND messageBox, int buttonId)
{
    if (!HasButton(messageBox, buttonId)) {
        throw std::runtime_error("the message box has no button " + std::to_string(buttonId));
    }
    ClickButton(messageBox, buttonId);
}

const char* ToString(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::None:
        return "no icon";
    case MessageBoxIcon::Error:
        return "error icon";
    case MessageBoxIcon::Warning:
        return "warning icon";
    case MessageBoxIcon::Question:
        return "question icon";
    case MessageBoxIcon::Information:
        return "information icon";
    case MessageBoxIcon::Unknown:
        return "unknown icon";
    }
    return "?";
}

MessageBoxIcon IdentifyMessageBoxIcon(HWND messageBox)
{
    HWND iconControl = GetDlgItem(messageBox, kMessageBoxIconId);
    if (!iconControl || !IsWindowVisible(iconControl)) return MessageBoxIcon::None;
    // A box without icon may keep an empty icon control. The handle value is the
    // program's own, good only to tell whether there is an icon at all.
    if (!SendMessageWithLimit(iconControl, STM_GETICON, 0, 0)) return MessageBoxIcon::None;

    CaptureWindowWhenSettled(messageBox);  // raised and painted
    // A box that has only just appeared may not have painted its icon yet: look again
    // for a while before calling the icon unknown.
    MessageBoxIcon icon = MessageBoxIcon::Unknown;
    WaitUntil(
        [&] {
            icon = ClosestStandardIcon(CaptureWindow(iconControl));
            return icon != MessageBoxIcon::Unknown;
        },
        Milliseconds(3000));
    return icon;
}

}  // namespace e2e
