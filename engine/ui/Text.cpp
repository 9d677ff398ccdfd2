/*
 * Turns a label's string into styled runs and fits them to a rectangle. RunsAt joins prefix, text
 * and suffix before parsing, so a tag opened in one can reach into the next. ParseRichText keeps
 * two parallel stacks, one of styles and one of open tag kinds, and leaves in the text whatever
 * ApplyTag refuses. Layout calls RunsAt once for each size it tries.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {

bool NamedColor(std::string_view name, Color& out) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},      {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    for (const Named& n : kNames)
        if (n.name == name) {
            out = n.color;
            return true;
        }
    return false;
}

/// Applies one tag to the style stack; false when it is not a tag we know (it is then text).
bool ApplyTag(std::string_view tag, std::vector<TextRun>& stack, std::vector<char>& kinds) {
    // `stack` holds the base style plus one entry per open tag, so it stays one longer than
    // `kinds`; both change together or not at all.
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) {
        const std::string_view name = tag.substr(1);
        const char kind = name == "b"       ? 'b'
                          : name == "i"     ? 'i'
                          : name == "color" ? 'c'
                          : name == "size"  ? 's'
                                            : 0;
        // Only the innermost open tag can be closed: after b and then i, a closing b is refused.
        // The empty check also keeps the base style from being popped.
        if (!kind || kinds.empty() || kinds.back() != kind) return false;
        kinds.pop_back();
        stack.pop_back();
        return true;
    }
    TextRun style = stack.back();
    char kind = 0;
    if (tag == "b") {
        style.bold = true;
        kind = 'b';
    } else if (tag == "i") {
        style.italic = true;
        kind = 'i';
    } else if (tag.starts_with("color=")) {
        std::string_view value = tag.substr(6);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!Color::FromHex(value, style.color) && !NamedColor(value, style.color)) return false;
        kind = 'c';
    } else if (tag.starts_with("size=")) {
        const std::string_view value = tag.substr(5);
        int size = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a positive number: "12px" stops early, "0" is too small and a
        // number too big for int sets ec.
        if (ec != std::errc() || end != value.data() + value.size() || size <= 0) return false;
        style.fontSize = size;
        kind = 's';
    } else {
        return false;
    }
    stack.push_back(style);
    kinds.push_back(kind);
    return true;
}

}  // namespace

std::vector<TextRun> Text::ParseRichText(std::string_view text, const TextRun& base) {
    std::vector<TextRun> runs;
    std::vector<TextRun> stack{base};
    std::vector<char> kinds;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run = stack.back();
        run.text = std::move(pending);
        pending.clear();
        runs.push_back(std::move(run));
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                // Text before a tag keeps the style it was written in.
                std::vector<TextRun> nextStack = stack;
                // The tag is tried on copies because flush still needs the old style on top of
                // `stack`.
                std::vector<char> nextKinds = kinds;
                if (ApplyTag(text.substr(i + 1, close - i - 1), nextStack, nextKinds)) {
                    flush();
                    stack.swap(nextStack);
                    kinds.swap(nextKinds);
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refused tag only the "<" becomes text and the scan goes on right behind it. In
        // "1 < 2" before a bold tag, the first "<" pairs with that tag's ">" and is refused, yet
        // the tag itself is still found.
        pending += text[i++];
    }
    flush();
    return runs;
}

std::vector<TextRun> Text::GetRuns() const {
    return RunsAt(fontSize);
}

std::vector<TextRun> Text::RunsAt(int size) const {
    TextRun base;
    base.color = color;
    base.fontSize = size;
    const std::string shown = prefix + text + suffix;
    if (!richText) {
        base.text = shown;
        return {base};
    }
    std::vector<TextRun> runs = ParseRichText(shown, base);
    // Inline sizes keep their proportion to the label: with fontSize 20 and `size` 10, an inline
    // 30 becomes 15. Runs in the label's own style already have `size`, so scaling them would
    // shrink them twice.
    if (size != fontSize && fontSize > 0)
        for (TextRun& run : runs)
            if (run.fontSize != size)
                run.fontSize = std::max(
                    1, static_cast<int>(std::lround(static_cast<double>(run.fontSize) * size / fontSize)));
    return runs;
}

TextLayoutResult Text::Layout(const Rect& rect, float unitsPerSize) const {
    // With best fit off both bounds are fontSize, so the loop lays out exactly once.
    const int smallest = minFontSize > 0 ? std::min(minFontSize, fontSize) : fontSize;
    TextLayoutResult result;
    for (int size = fontSize; size >= smallest; --size) {
        result = TextLayout::Lay(RunsAt(size), rect, unitsPerSize, alignment, overflow);
        // An ellipsis layout cuts lines until they fit, so `truncated` is checked too, or a line
        // that is too wide would not make the text shrink. When no size passes, the smallest one's
        // result is returned.
        if (result.fits && !result.truncated) break;
    }
    return result;
}

void Text::Awake() {
    const std::string where = GetGameObject().GetPath();
    // fontSize is settled first because the minFontSize check compares with it: 0 and 12 become 14
    // and 12, with best fit still on.
    if (fontSize < 1) {
        Log::Error("Text \"{}\": fontSize {} cannot be drawn; using 14", where, fontSize);
        fontSize = 14;
    }
    if (minFontSize < 0 || minFontSize > fontSize) {
        Log::Warning("Text \"{}\": minFontSize {} is outside 0..fontSize ({}); best fit is off", where,
                     minFontSize, fontSize);
        minFontSize = 0;
    }
}

std::string Text::GetPlainText() const {
    std::string out;
    for (const TextRun& run : GetRuns())
        out += run.text;
    return out;
}

SKY_REGISTER(Text, sky::Component) {
    type.Field("text", &Text::text)
        .Field("prefix", &Text::prefix)
        .Field("suffix", &Text::suffix)
        .Field("fontSize", &Text::fontSize)
        .Field("minFontSize", &Text::minFontSize)
        .Field("color", &Text::color)
        .Field("outlineColor", &Text::outlineColor)
        .Field("alignment", &Text::alignment)
        .Field("overflow", &Text::overflow)
        .Field("richText", &Text::richText)
        .Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace sky
