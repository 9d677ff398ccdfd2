/*
 * Places styled runs in a rectangle without a renderer. Lay flattens the runs into one glyph list,
 * fills lines greedily, shortens them when ellipsis is asked for, then stacks them from the top
 * and joins neighbouring glyphs of a run into pieces. Lines hold indices into that shared list and
 * glyphs view the bytes of the runs, so both must outlive the pass. Line measures bold text just
 * as the final pieces do, which keeps wrapping, alignment and the fit test consistent with the
 * result.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

/// Half a unit of slack, so a line that fits exactly is not failed by rounding.
constexpr float kSlack = 0.5f;
constexpr float kTabGlyphs = 4;

enum class GlyphKind { Char, Space, Break };

// `bytes` views the run's text and owns nothing; `width` leaves out the bold shift, which belongs
// to a stretch rather than to a glyph.
struct Glyph {
    uint32_t run;
    std::string_view bytes;
    float width;
    GlyphKind kind;
};

/// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

/// The glyphs of a run, each one code point.
void AppendGlyphs(std::vector<Glyph>& out, uint32_t run, std::string_view text, float advance) {
    for (size_t i = 0; i < text.size();) {
        // A sequence cut off by the end of the run becomes one shorter glyph.
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view bytes = text.substr(i, n);
        i += n;
        if (bytes == "\n")
            out.push_back({run, bytes, 0, GlyphKind::Break});
        else if (bytes == " ")
            out.push_back({run, bytes, advance, GlyphKind::Space});
        else if (bytes == "\t")
            out.push_back({run, bytes, advance * kTabGlyphs, GlyphKind::Space});
        else
            out.push_back({run, bytes, bytes == "\r" ? 0.f : advance, GlyphKind::Char});
    }
}

/// One line being filled, with its width kept as pieces will have it: bold stretches of a run
/// are BoldShift wider than their glyphs.
class Line {
public:
    explicit Line(const std::vector<Glyph>& glyphs, const std::vector<TextRun>& runs, float unitsPerSize,
                  uint32_t sizeRun)
        : glyphs_(&glyphs), runs_(&runs), unitsPerSize_(unitsPerSize), sizeRun_(sizeRun) {}

    // `closed_` gathers the shifts of stretches already ended, while Width adds that of the open
    // one. At size 13 a bold "ab" is 7 + 7 + 1 = 15 wide.
    void Add(size_t glyph) {
        const Glyph& g = (*glyphs_)[glyph];
        if (!items_.empty() && g.run != last_) closed_ += ShiftOf(last_);
        sum_ += g.width;
        last_ = g.run;
        items_.push_back(glyph);
    }
    // Popping can reopen an earlier stretch, so the sums are rebuilt rather than subtracted from.
    void PopBack() {
        items_.pop_back();
        Rebuild();
    }
    /// Width with the glyphs [from, to) added.
    [[nodiscard]] float WidthWith(const std::vector<size_t>& extra, size_t from, size_t to) const {
        Line copy = *this;
        for (size_t i = from; i < to; ++i)
            copy.Add(extra[i]);
        return copy.Width();
    }
    [[nodiscard]] float Width() const { return items_.empty() ? 0 : sum_ + closed_ + ShiftOf(last_); }
    [[nodiscard]] bool Empty() const { return items_.empty(); }
    [[nodiscard]] const std::vector<size_t>& Items() const { return items_; }
    [[nodiscard]] uint32_t SizeRun() const { return sizeRun_; }
    /// Drops trailing spaces (where a wrapped line was broken).
    void TrimSpaces() {
        while (!items_.empty() && (*glyphs_)[items_.back()].kind == GlyphKind::Space)
            items_.pop_back();
        Rebuild();
    }

private:
    [[nodiscard]] float ShiftOf(uint32_t run) const {
        const TextRun& r = (*runs_)[run];
        return r.bold ? TextLayout::BoldShift(static_cast<float>(r.fontSize) * unitsPerSize_) : 0.f;
    }
    void Rebuild() {
        std::vector<size_t> items;
        items.swap(items_);
        sum_ = closed_ = 0;
        for (size_t i : items)
            Add(i);
    }

    const std::vector<Glyph>* glyphs_;
    const std::vector<TextRun>* runs_;
    float unitsPerSize_;
    uint32_t sizeRun_;
    std::vector<size_t> items_;
    float sum_ = 0, closed_ = 0;
    uint32_t last_ = 0;
};

}  // namespace

float TextLayout::MeasureWidth(std::string_view text, float size, bool bold) {
    std::vector<Glyph> glyphs;
    AppendGlyphs(glyphs, 0, text, size * kAdvance);
    float width = 0;
    for (const Glyph& g : glyphs)
        width += g.width;
    return bold && !text.empty() ? width + BoldShift(size) : width;
}

float TextLayout::BoldShift(float size) {
    // Rounded to whole units and at least 1: size 28 gives 2, size 7 gives 1.
    return std::max(1.f, std::round(size / 14));
}

TextLayoutResult TextLayout::Lay(const std::vector<TextRun>& runs, const Rect& rect, float unitsPerSize,
                                 TextAnchor alignment, TextOverflow overflow) {
    TextLayoutResult result;
    // No runs give no lines at all, while a run with empty text still makes one line of its
    // height.
    if (runs.empty()) return result;
    const auto sizeOf = [&](uint32_t run) { return static_cast<float>(runs[run].fontSize) * unitsPerSize; };
    std::vector<Glyph> glyphs;
    for (uint32_t r = 0; r < runs.size(); ++r)
        AppendGlyphs(glyphs, r, runs[r].text, sizeOf(r) * kAdvance);

    // Greedy filling: a word goes on the current line if it fits there, else it starts the next;
    // the spaces where a line breaks are dropped.
    const bool wrap = overflow == TextOverflow::Wrap;
    const float maxWidth = rect.width + kSlack;
    std::vector<Line> lines;
    Line line(glyphs, runs, unitsPerSize, 0);
    // Spaces wait here until the next word shows whether the line goes on; with wrapping, those
    // before a line break or the end of the text are dropped.
    std::vector<size_t> spaces;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.kind == GlyphKind::Break) {
            if (!wrap)
                for (size_t s : spaces)
                    line.Add(s);
            spaces.clear();
            lines.push_back(line);
            // The new line remembers the run of the break, which sets its height if it stays
            // empty.
            line = Line(glyphs, runs, unitsPerSize, g.run);
            continue;
        }
        if (g.kind == GlyphKind::Space) {
            spaces.push_back(i);
            continue;
        }
        std::vector<size_t> word;
        for (size_t j = i; j < glyphs.size() && glyphs[j].kind == GlyphKind::Char; ++j)
            word.push_back(j);
        i += word.size() - 1;
        std::vector<size_t> candidate = spaces;
        candidate.insert(candidate.end(), word.begin(), word.end());
        // In a rectangle 70 wide at size 13, "hello world" needs 11 glyphs of 7, which is 77
        // against 70.5, so "world" moves down and the space goes.
        if (wrap && !line.Empty() && line.WidthWith(candidate, 0, candidate.size()) > maxWidth) {
            line.TrimSpaces();
            lines.push_back(line);
            line = Line(glyphs, runs, unitsPerSize, g.run);
            spaces.clear();
        }
        for (size_t s : spaces)
            line.Add(s);
        spaces.clear();
        // A word wider than the whole line breaks between letters.
        for (size_t k = 0; k < word.size(); ++k) {
            // An empty line takes a glyph however narrow the rectangle is, so no blank line is
            // pushed ahead of it. At 70 wide, 12 letters of 7 split into 10 and 2.
            if (wrap && !line.Empty() && line.WidthWith(word, k, k + 1) > maxWidth) {
                lines.push_back(line);
                line = Line(glyphs, runs, unitsPerSize, glyphs[word[k]].run);
            }
            line.Add(word[k]);
        }
    }
    if (!wrap)
        for (size_t s : spaces)
            line.Add(s);
    lines.push_back(line);

    if (overflow == TextOverflow::Ellipsis) {
        for (Line& l : lines) {
            if (l.Width() <= maxWidth) continue;
            result.truncated = true;
            const uint32_t run = l.Empty() ? l.SizeRun() : glyphs[l.Items().front()].run;
            // Appending may move the glyph storage, so lines rely on indices and a pointer to the
            // vector itself.
            glyphs.push_back({run, kEllipsis, sizeOf(run) * kAdvance, GlyphKind::Char});
            const std::vector<size_t> dots{glyphs.size() - 1};
            // Makes room for the dots: of 12 letters of 7 in a width of 70, 9 stay and the dots
            // bring the line back to 70. In a rectangle narrower than the dots, they stand alone.
            while (!l.Empty() && l.WidthWith(dots, 0, 1) > maxWidth)
                l.PopBack();
            l.Add(dots[0]);
        }
    }

    // Lines stack from the top; the pieces of a line share its bottom.
    std::vector<float> heights;
    float total = 0, widest = 0;
    for (const Line& l : lines) {
        float h = l.Empty() ? sizeOf(l.SizeRun()) : 0;
        for (size_t i : l.Items())
            h = std::max(h, sizeOf(glyphs[i].run));
        heights.push_back(h);
        total += h;
        widest = std::max(widest, l.Width());
    }
    // TextAnchor counts three columns per row: MiddleRight is 5, so row 1 and column 2.
    const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    const float rectTop = rect.y + rect.height;
    // Upper edge of the first line: in a rectangle from 0 to 100 with 40 of text it is 100, 70 or
    // 40. Centred text that is too tall spills evenly at both ends.
    float top = row == 0 ? rectTop : row == 1 ? rectTop - (rect.height - total) * 0.5f : rect.y + total;
    // Starts inside out, so the first line sets both edges.
    float left = rect.GetMax().x, right = rect.x;
    result.bounds = {0, top - total, 0, total};
    for (size_t l = 0; l < lines.size(); ++l) {
        const float width = lines[l].Width();
        float x = column == 0   ? rect.x
                  : column == 1 ? rect.x + (rect.width - width) * 0.5f
                                : rect.GetMax().x - width;
        left = std::min(left, x);
        right = std::max(right, x + width);
        const std::vector<size_t>& items = lines[l].Items();
        for (size_t k = 0; k < items.size();) {
            const uint32_t run = glyphs[items[k]].run;
            TextPiece piece;
            piece.run = run;
            piece.size = sizeOf(run);
            for (; k < items.size() && glyphs[items[k]].run == run; ++k) {
                piece.text += glyphs[items[k]].bytes;
                piece.width += glyphs[items[k]].width;
            }
            // Matches Line::Width, so a right-aligned line ends at the rectangle's edge.
            if (runs[run].bold) piece.width += BoldShift(piece.size);
            piece.x = x;
            // Measured up from the line's bottom: a piece of 13 on a line of 26 has its top 13
            // below the line's.
            piece.top = top - heights[l] + piece.size;
            x += piece.width;
            result.pieces.push_back(std::move(piece));
        }
        top -= heights[l];
    }
    result.bounds.x = left;
    result.bounds.width = std::max(0.f, right - left);
    result.lineCount = static_cast<int>(lines.size());
    result.fits = widest <= maxWidth && total <= rect.height + kSlack;
    return result;
}

}  // namespace sky
