// Drawing a dialog as its user sees it: title bar, labels, text fields with their values, toggles,
// option buttons, combo boxes, scales, lists, button groups and item commands; disabled items
// greyed, hidden items left out. Text is set in DejaVu Sans through stb_truetype.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "Canvas.h"
#include "DialogEngine.h"
#include "RscFile.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace velahost {

namespace {

// Paints a dialog into an in-memory canvas and encodes it as PNG. DrawDialogPng fills the
// background and title bar, passes the visible items in order to DrawItem, lets the dialog hook
// handle the draw message, and draws the outer frame last. DrawItem builds each control from a few
// shared pieces: sunken and raised boxes, member text lookup and one font object shared by all
// drawing. Item rectangles are relative to the dialog's content area and are shifted below the
// title bar while drawing.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTitleHeight = 22;

// Red sits in the lowest byte: Rgb(60, 110, 200) is 0xC86E3C. The top byte stays 0, which means
// opaque; Font::Draw puts transparency there.
constexpr TrgbColor Rgb(int r, int g, int b) {
    return TrgbColor(r) | (TrgbColor(g) << 8) | (TrgbColor(b) << 16);
}
constexpr TrgbColor kFace = Rgb(236, 236, 236);
constexpr TrgbColor kShadow = Rgb(160, 160, 160);
constexpr TrgbColor kDark = Rgb(96, 96, 96);
constexpr TrgbColor kLight = Rgb(255, 255, 255);
constexpr TrgbColor kInk = Rgb(20, 20, 20);
constexpr TrgbColor kGrey = Rgb(150, 150, 150);
constexpr TrgbColor kField = Rgb(255, 255, 255);
constexpr TrgbColor kFieldOff = Rgb(228, 228, 228);
constexpr TrgbColor kSelect = Rgb(60, 110, 200);
constexpr TrgbColor kTitle = Rgb(44, 72, 120);

// The stb font record points into data_, so the file's bytes must stay in place for as long as
// info_ is used. When the font cannot be loaded, Draw and Width return 0 and the dialog is drawn
// without text.
class Font {
  public:
    Font() {
        std::ifstream in(kFontPath, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok_ = !data_.empty() && stbtt_InitFont(&info_, data_.data(), 0) != 0;
    }
    // Draws text with its baseline-box top at (x, y), pixel height px; returns the advance.
    int Draw(Canvas& c, int x, int y, const std::string& text, int px, TrgbColor color,
             int clipRight = 1 << 30) {
        if (!ok_) return 0;
        float scale = stbtt_ScaleForPixelHeight(&info_, float(px));
        int ascent, descent, gap;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        int baseline = y + int(std::lround(ascent * scale));
        // The pen keeps its fraction and is rounded only when a glyph is placed, so rounding
        // errors don't add up along the line.
        double pen = x;
        for (size_t i = 0; i < text.size(); ++i) {
            int ch = uint8_t(text[i]);
            if (ch >= 0x80) ch = '?';
            int advance, lsb;
            stbtt_GetCodepointHMetrics(&info_, ch, &advance, &lsb);
            int x0, y0, x1, y1;
            stbtt_GetCodepointBitmapBox(&info_, ch, scale, scale, &x0, &y0, &x1, &y1);
            int w = x1 - x0, h = y1 - y0;
            // A space has an empty box, so there is no bitmap to make, but the pen still moves on
            // below.
            if (w > 0 && h > 0) {
                std::vector<unsigned char> bitmap(size_t(w) * h);
                stbtt_MakeCodepointBitmap(&info_, bitmap.data(), w, h, w, scale, scale, ch);
                int gx = int(std::lround(pen)) + x0, gy = baseline + y0;
                for (int j = 0; j < h; ++j)
                    for (int k = 0; k < w; ++k) {
                        unsigned a = bitmap[size_t(j) * w + k];
                        // Clipping drops pixels at or beyond clipRight but doesn't stop the pen,
                        // so the returned advance covers the clipped part as well.
                        if (!a || gx + k >= clipRight) continue;
                        // Coverage is turned into transparency: a fully covered pixel (255) gets
                        // top byte 0, and a faint edge pixel gets a high one that lets the
                        // background through.
                        c.Point(gx + k, gy + j, (color & 0xFFFFFF) | (TrgbColor(255 - a) << 24));
                    }
            }
            pen += advance * scale;
            if (i + 1 < text.size())
                pen += scale * stbtt_GetCodepointKernAdvance(&info_, ch, uint8_t(text[i + 1]));
        }
        return int(std::lround(pen)) - x;
    }
    // Adds up the advances without kerning and rounds once at the end. Callers use the result to
    // centre or right-align text before drawing it.
    int Width(const std::string& text, int px) {
        if (!ok_) return 0;
        float scale = stbtt_ScaleForPixelHeight(&info_, float(px));
        double w = 0;
        for (char ch : text) {
            int advance, lsb;
            stbtt_GetCodepointHMetrics(&info_, uint8_t(ch), &advance, &lsb);
            w += advance * scale;
        }
        return int(std::lround(w));
    }

  private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

Font& TheFont() {
    // Built on first use, so the font file is read once and only if something is drawn.
    static Font f;
    return f;
}

// The right and bottom edges are exclusive. The bottomRight lines are drawn last and so own the
// top-right and bottom-left corner pixels.
void Frame(Canvas& c, int l, int t, int r, int b, TrgbColor topLeft, TrgbColor bottomRight) {
    c.Fill(l, t, r, t + 1, topLeft);
    c.Fill(l, t, l + 1, b, topLeft);
    c.Fill(l, b - 1, r, b, bottomRight);
    c.Fill(r - 1, t, r, b, bottomRight);
}

void Sunken(Canvas& c, int l, int t, int r, int b, TrgbColor fill) {
    c.Fill(l, t, r, b, fill);
    Frame(c, l, t, r, b, kShadow, kLight);
}

// Swapping the light and dark edges makes the box look pushed in; the face also turns slightly
// darker.
void Raised(Canvas& c, int l, int t, int r, int b, bool pressed) {
    c.Fill(l, t, r, b, pressed ? Rgb(210, 214, 224) : Rgb(246, 246, 246));
    if (pressed)
        Frame(c, l, t, r, b, kDark, kLight);
    else
        Frame(c, l, t, r, b, kLight, kDark);
}

std::string MemberText(const XenDialogItem* it, int index) {
    if (index < 0) return "";
    if (it->type == XEN_ITEM_LISTBOX || it->type == XEN_ITEM_COMBOBOX) {
        const char* t = nullptr;
        // A member can span several strings, and the first one is its caption: with 3 strings per
        // member, member 2 reads string 6. The lower limit of 1 keeps an unset count from mapping
        // every member to string 0.
        if (!it->list || xenStringList_getMember(&t, nullptr, it->list,
                                                 index * std::max(1, it->stringsPerMember)) != XEN_SUCCESS)
            return "";
        return t ? t : "";
    }
    return index < int(it->members.size()) ? it->members[size_t(index)].text : "";
}

// Counts members, not strings: 7 strings at 2 per member give 3, as an incomplete last group is
// left out.
int MemberCountOf(const XenDialogItem* it) {
    if (it->type == XEN_ITEM_LISTBOX || it->type == XEN_ITEM_COMBOBOX)
        return it->list ? xenStringList_count(it->list) / std::max(1, it->stringsPerMember) : 0;
    return int(it->members.size());
}

void DrawItem(Canvas& c, const XenDialogItem* it, int ox, int oy, int fh) {
    Font& f = TheFont();
    int l = it->rect.left + ox, t = it->rect.top + oy, r = it->rect.right + ox, b = it->rect.bottom + oy;
    TrgbColor ink = it->enabled ? kInk : kGrey;
    int px = fh - 2;
    // Centres the text line in the item: a 24-pixel item with font height 14 starts its text 5
    // pixels down. An item shorter than the font starts at its top edge, not above it.
    int textY = t + std::max(0, (b - t - fh) / 2);
    // The label beside value items is drawn to their left.
    auto sideLabel = [&] {
        if (it->label.empty()) return;
        // The label is measured first so that it ends 6 pixels before the item, however long it
        // is.
        int w = f.Width(it->label, px);
        f.Draw(c, l - w - 6, textY, it->label, px, ink);
    };
    switch (it->type) {
        case XEN_ITEM_LABEL:
            // A label without a caption shows its value text. It may run up to 200 pixels past its
            // rectangle before it is cut.
            f.Draw(c, l, textY, it->label.empty() ? it->text : it->label, px, ink, r + 200);
            break;
        case XEN_ITEM_SEPARATOR:
            c.Fill(l, (t + b) / 2, r, (t + b) / 2 + 1, kShadow);
            c.Fill(l, (t + b) / 2 + 1, r, (t + b) / 2 + 2, kLight);
            break;
        case XEN_ITEM_TEXT:
            sideLabel();
            Sunken(c, l, t, r, b, it->enabled ? kField : kFieldOff);
            f.Draw(c, l + 4, textY, it->text, px, ink, r - 2);
            break;
        case XEN_ITEM_TOGGLEBUTTON: {
            // The box follows the smaller of item height and font height: a 20-pixel item with
            // font height 14 gets a 12-pixel box, placed 4 pixels down.
            int s = std::min(b - t, fh) - 2;
            int bt = t + (b - t - s) / 2;
            Sunken(c, l, bt, l + s, bt + s, it->enabled ? kField : kFieldOff);
            if (it->value != 0) {
                for (int k = 0; k < s - 6; ++k) {
                    int x = l + 3 + k;
                    // The check mark goes down for the first third of its columns and then up.
                    // With s = 12 the six columns sit at 6, 7, 8, 7, 6 and 5 below bt, each drawn
                    // 3 pixels tall.
                    int y = k < (s - 6) / 3 ? bt + s / 2 + k : bt + s / 2 + (s - 6) / 3 - (k - (s - 6) / 3);
                    c.Fill(x, y - 1, x + 1, y + 2, ink);
                }
            }
            f.Draw(c, l + s + 5, textY, it->label, px, ink);
            break;
        }
        case XEN_ITEM_OPTIONBUTTON:
        case XEN_ITEM_COMBOBOX: {
            sideLabel();
            Raised(c, l, t, r, b, it->popupOpen);
            // With nothing selected the index is -1, for which MemberText returns an empty string,
            // so the button stays blank.
            f.Draw(c, l + 5, textY, MemberText(it, it->selected), px, ink, r - 16);
            int cx = r - 10, cy = (t + b) / 2 - 2;
            // Four rows, 9, 7, 5 and 3 pixels wide, form the downward arrow.
            for (int k = 0; k < 4; ++k) c.Fill(cx - 4 + k, cy + k, cx + 5 - k, cy + k + 1, ink);
            break;
        }
        case XEN_ITEM_SCALE: {
            int cy = (t + b) / 2;
            Sunken(c, l, cy - 2, r, cy + 2, kFieldOff);
            double span = it->maximum - it->minimum;
            // An empty or reversed range puts the knob at the left end and avoids dividing by
            // zero; values outside the range stop at the ends.
            double u = span > 0 ? std::clamp((it->value - it->minimum) / span, 0.0, 1.0) : 0.0;
            // The knob is 10 pixels wide, so it travels 10 less than the track: on a 100-pixel
            // scale the middle value puts its left edge at 45.
            int x = l + int(std::lround(u * (r - l - 10)));
            Raised(c, x, t + 1, x + 10, b - 1, false);
            if (!it->text.empty()) f.Draw(c, r + 6, textY, it->text, px, ink);
            break;
        }
        case XEN_ITEM_LISTBOX: {
            Sunken(c, l, t, r, b, kField);
            int n = MemberCountOf(it);
            int rowH = fh + 2;
            // Only rows that fit whole are drawn, starting from member 0. A 50-pixel box with font
            // height 14 has 16-pixel rows and shows three.
            for (int i = 0; i < n && t + 2 + (i + 1) * rowH <= b; ++i) {
                int y = t + 2 + i * rowH;
                // The highlight goes down before the text, which would otherwise be painted over.
                if (i == it->selected) c.Fill(l + 2, y, r - 2, y + rowH, kSelect);
                f.Draw(c, l + 5, y + 1, MemberText(it, i), px, i == it->selected ? kLight : ink, r - 3);
            }
            break;
        }
        case XEN_ITEM_BUTTONGROUP: {
            // Members laid out as a cross when there are four (forward, left, back, right), else a row.
            int n = int(it->members.size());
            int w = r - l, h = b - t;
            for (int i = 0; i < n; ++i) {
                int bl, bt2, bw, bh;
                if (n == 4) {
                    bw = w / 3;
                    bh = h / 3;
                    // Cell positions by member index on a 3 by 3 grid. In a 90 by 60 group the
                    // cells are 30 by 20, so member 3 lands at 60, 20, the middle of the right
                    // side.
                    static const int col[4] = {1, 0, 1, 2}, row[4] = {0, 1, 2, 1};
                    bl = l + col[i] * bw;
                    bt2 = t + row[i] * bh;
                } else {
                    bw = w / std::max(1, n);
                    bh = h;
                    bl = l + i * bw;
                    bt2 = t;
                }
                // Each button is a pixel smaller than its cell, which leaves a gap between
                // neighbours.
                Raised(c, bl, bt2, bl + bw - 1, bt2 + bh - 1, i == it->selected);
                // A caption shows its first line; the rest is its tool tip.
                const std::string& full = it->members[size_t(i)].text;
                // Without a line break, find returns npos and the whole text is kept.
                const std::string text = full.substr(0, full.find('\n'));
                int tw = f.Width(text, px - 2);
                // A caption wider than its button starts 2 pixels in and loses its right end, not
                // both ends.
                f.Draw(c, bl + std::max(2, (bw - tw) / 2), bt2 + (bh - fh) / 2 + 1, text, px - 2, ink,
                       bl + bw - 2);
            }
            break;
        }
        case XEN_ITEM_ITEMCOMMAND: {
            Raised(c, l, t, r, b, false);
            int tw = f.Width(it->label, px);
            f.Draw(c, l + std::max(3, (r - l - tw) / 2), textY, it->label, px, ink, r - 2);
            break;
        }
        case XEN_ITEM_MENUBAR:
            c.Fill(l, t, r, b, Rgb(224, 224, 228));
            f.Draw(c, l + 4, textY, it->label, px, ink);
            break;
        default:
            break;
    }
}

}  // namespace

bool DrawDialogPng(XenDialogBox* d, std::string* png) {
    if (!d) return false;
    // The minimum size keeps an empty dialog drawable: extents of 0 give a 62 by 44 canvas,
    // including border and title bar.
    int w = std::max(d->extentWidth, 60), h = std::max(d->extentHeight, 20);
    Canvas c;
    c.Resize(w + 2, h + kTitleHeight + 2);
    c.Clear(kFace);
    c.Fill(1, 1, w + 1, kTitleHeight, kTitle);
    TheFont().Draw(c, 8, (kTitleHeight - 14) / 2, d->title, 13, kLight);
    // Items are painted in list order, so a later one covers an earlier one where they overlap. An
    // item at 0, 0 lands at 1, 23 on the canvas, inside the border and below the title bar.
    for (const auto& it : d->items)
        if (it->visible) DrawItem(c, it.get(), 1, kTitleHeight + 1, d->fontHeight);
    // The flag is cleared before the message so that a bevel asked for in an earlier drawing
    // doesn't carry over. It can be tested only after the hook has run.
    d->bevel = false;
    SendDialogMessage(d, XEN_DIALOG_MSG_DRAW);
    if (d->bevel) {
        // The frame comes after the items, so it covers whatever they painted on the border
        // pixels.
        Frame(c, 0, 0, c.Width(), c.Height(), kLight, kDark);
        Frame(c, 1, 1, c.Width() - 1, c.Height() - 1, Rgb(250, 250, 250), kShadow);
    } else {
        Frame(c, 0, 0, c.Width(), c.Height(), kDark, kDark);
    }
    // Anything past the extent is cut off, as on the screen.
    return c.EncodePng(png);
}

}  // namespace velahost
