// The listing's lines, built in a buffer on the stack and handed to the caller's string in a few
// appends: numbers by to_chars (no locale, no allocation). In JSON lines only the names go
// through nlohmann::json, which escapes them and replaces bytes that are not UTF-8; a source's
// escaped name is kept for its next line.
#include "frontend/listing_line.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

namespace frontend {
namespace {

// Gathers a line's pieces and appends them to `out` whenever its buffer is about to fill, and
// at the end. A piece longer than the buffer goes straight to `out`.
class LineWriter {
  public:
    explicit LineWriter(std::string& out) : m_out(out) {}

    void number(std::int64_t value) {
        makeRoom(kNumberDigits);
        m_at = std::to_chars(m_at, m_buffer + sizeof m_buffer, value).ptr;
    }
    void text(std::string_view piece) {
        if (piece.size() > sizeof m_buffer / 2) {
            finish();
            m_out.append(piece);
            return;
        }
        makeRoom(piece.size());
        std::memcpy(m_at, piece.data(), piece.size());
        m_at += piece.size();
    }
    void character(char c) {
        makeRoom(1);
        *m_at++ = c;
    }
    // Appends what is gathered to the string.
    void finish() {
        m_out.append(m_buffer, static_cast<std::size_t>(m_at - m_buffer));
        m_at = m_buffer;
    }

  private:
    static constexpr std::size_t kNumberDigits = 20;  // "-9223372036854775808"

    void makeRoom(std::size_t bytes) {
        if (static_cast<std::size_t>(m_buffer + sizeof m_buffer - m_at) < bytes) finish();
    }

    std::string& m_out;
    char m_buffer[256];
    char* m_at = m_buffer;
};

// A resource's type or name in a tab-separated column: its ID, or its name with any tab, line
// break or other control character shown as '?', so that the columns stay columns.
void appendResourceName(LineWriter& line, const engine::ResourceName& name) {
    if (!name.named) return line.number(name.id);
    std::string text = name.name;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    line.text(text);
}

void appendTabLine(std::string& out, const ListingStyle& style, const ImageSummary& image,
                   const std::string& source, const std::string* saved) {
    LineWriter line(out);
    if (style.source == SourceColumn::Shown) {
        line.text(source);
        line.character('\t');
    }
    const bool validated = style.columns == Columns::Validated;
    line.number(validated ? image.candidate - 1 : image.candidate);
    for (const std::int64_t value :
         {image.size, std::int64_t{image.width}, std::int64_t{image.height}, std::int64_t{image.bitCount}}) {
        line.character('\t');
        line.number(value);
    }
    if (validated) {
        line.character('\t');
        line.number(image.extent);
        line.character('\t');
        line.text(engine::kindName(image.kind));
        line.character('\t');
        line.number(image.headerSize);
    }
    if (style.resources == ResourceColumns::Shown) {
        if (image.resource) {
            line.character('\t');
            appendResourceName(line, image.resource->type);
            line.character('\t');
            appendResourceName(line, image.resource->name);
            line.character('\t');
            line.number(image.resource->language);
        } else {
            line.text("\t-\t-\t-");
        }
    }
    if (saved != nullptr) {
        line.character('\t');
        line.text(*saved);
    }
    line.character('\n');
    line.finish();
}

// `text` as a JSON string, quotes included. A file name need not be UTF-8; its stray bytes
// become U+FFFD rather than stopping the run.
std::string jsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The escaped name of the source of the last JSON line this thread built: a source's lines
// follow one another.
const std::string& escapedSource(const std::string& source) {
    thread_local std::string name;
    thread_local std::string escaped;
    if (escaped.empty() || name != source) {
        escaped = jsonString(source);
        name = source;
    }
    return escaped;
}

void appendJsonLine(std::string& out, const ImageSummary& image, const std::string& source,
                    const std::string* saved) {
    LineWriter line(out);
    line.text(R"({"source":)");
    line.text(escapedSource(source));
    const std::pair<std::string_view, std::int64_t> numbers[] = {{R"(,"offset":)", image.candidate - 1},
                                                                 {R"(,"position":)", image.candidate},
                                                                 {R"(,"size":)", image.size},
                                                                 {R"(,"width":)", image.width},
                                                                 {R"(,"height":)", image.height},
                                                                 {R"(,"bitcount":)", image.bitCount},
                                                                 {R"(,"extent":)", image.extent}};
    for (const auto& [key, value] : numbers) {
        line.text(key);
        line.number(value);
    }
    line.text(R"(,"kind":")");
    line.text(engine::kindName(image.kind));
    line.text(R"(","header":)");
    line.number(image.headerSize);
    if (image.resource) {
        const auto name = [&](std::string_view key, const engine::ResourceName& value) {
            line.text(key);
            if (value.named) {
                line.text(jsonString(value.name));
            } else {
                line.number(value.id);
            }
        };
        name(R"(,"resource_type":)", image.resource->type);
        name(R"(,"resource_name":)", image.resource->name);
        line.text(R"(,"resource_language":)");
        line.number(image.resource->language);
    }
    if (image.members > 0) {
        line.text(R"(,"members":)");
        line.number(image.members);
    }
    if (!image.digest.empty()) {
        line.text(R"(,"sha256":")");
        line.text(image.digest);
        line.character('"');
    }
    if (saved != nullptr) {
        line.text(R"(,"saved":)");
        line.text(jsonString(*saved));
    }
    line.text("}\n");
    line.finish();
}

}  // namespace

ImageSummary summaryOf(const engine::FoundImage& image) {
    return {image.candidate,
            image.size,
            image.kind,
            image.extent,
            image.headerSize,
            image.width,
            image.height,
            image.bitCount,
            image.resource,
            image.members,
            {}};
}

void appendListingLine(std::string& out, const ListingStyle& style, const ImageSummary& image,
                       const std::string& source, const std::string* saved) {
    if (style.format == ListingFormat::JsonLines) {
        appendJsonLine(out, image, source, saved);
    } else {
        appendTabLine(out, style, image, source, saved);
    }
}

}  // namespace frontend
