#include "sbtool/mesh/mesh_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "sbtool/mesh/obj_as_stored.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

std::string_view SkipBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool StartsWithByteOrderMark(std::string_view head) {
  return head.starts_with("\xEF\xBB\xBF") || StartsAsUtf16(head);
}

// OBJ has no signature: a text file (a UTF-16 one starts with its byte order mark).
bool IsObj(std::string_view head, std::size_t) {
  return StartsWithByteOrderMark(head) || head.find('\0') == std::string_view::npos;
}

// Binary STL: an 80-byte header, a triangle count and 50 bytes per triangle, exactly; ASCII STL
// starts with "solid" (which some binary headers do too, so the size decides first).
bool IsStl(std::string_view head, std::size_t file_size) {
  constexpr std::size_t kHeader = 80;
  constexpr std::size_t kTriangle = 50;
  if (head.size() >= kHeader + 4) {
    const auto* count_bytes = reinterpret_cast<const unsigned char*>(head.data() + kHeader);
    const std::uint64_t count = count_bytes[0] | count_bytes[1] << 8 | count_bytes[2] << 16 |
                                static_cast<std::uint64_t>(count_bytes[3]) << 24;
    if (kHeader + 4 + count * kTriangle == file_size) return true;
  }
  return SkipBlanks(head).starts_with("solid") && head.find('\0') == std::string_view::npos;
}

// "ply" alone on the first line, and a header that ends within the bytes looked at (a header
// without its end keeps the reader searching for ever).
bool IsPly(std::string_view head, std::size_t) {
  if (!head.starts_with("ply\n") && !head.starts_with("ply\r\n")) return false;
  return head.find("\nend_header") != std::string_view::npos;
}

// The first word is OFF with its optional prefixes (ST, C, N, 4, n: what each vertex holds).
bool IsOff(std::string_view head, std::size_t) {
  const std::string_view text = SkipBlanks(head);
  const std::size_t end = std::min(text.find_first_of(" \t\r\n"), text.size());
  const std::string_view word = text.substr(0, end);
  if (!word.ends_with("OFF")) return false;
  std::string_view prefix = word.substr(0, word.size() - 3);
  if (prefix.starts_with("ST")) prefix.remove_prefix(2);
  for (const std::string_view letter : {"C", "N", "4", "n"})
    if (prefix.starts_with(letter)) prefix.remove_prefix(1);
  return prefix.empty();
}

// glTF is a JSON object; its binary form starts with "glTF".
bool IsGltf(std::string_view head, std::size_t) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  return SkipBlanks(head).starts_with('{');
}

bool IsGlb(std::string_view head, std::size_t) {
  return head.starts_with("glTF");
}

constexpr std::array<std::string_view, 1> kObj = {".obj"};
constexpr std::array<std::string_view, 1> kStl = {".stl"};
constexpr std::array<std::string_view, 1> kPly = {".ply"};
constexpr std::array<std::string_view, 1> kOff = {".off"};
constexpr std::array<std::string_view, 1> kGltf = {".gltf"};
constexpr std::array<std::string_view, 1> kGlb = {".glb"};

constexpr std::array kFormats = {
    MeshFormat{"OBJ", kObj, IsObj, "text", MeshFormat::Vertices::kPerCorner, ReadObjAsStored},
    MeshFormat{"STL", kStl, IsStl, "\"solid\", or a binary STL's size for its triangle count",
               MeshFormat::Vertices::kPerCorner},
    MeshFormat{"PLY", kPly, IsPly, "\"ply\" on the first line and a header ending in end_header"},
    MeshFormat{"OFF", kOff, IsOff, "\"OFF\" (or COFF, NOFF, STOFF...) as its first word"},
    MeshFormat{"glTF", kGltf, IsGltf, "a JSON object"},
    MeshFormat{"glTF", kGlb, IsGlb, "\"glTF\", as a binary glTF does"},
};

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool StartsAsUtf16(std::string_view head) {
  return head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
}

std::span<const MeshFormat> MeshFormats() {
  return kFormats;
}

std::string MeshFormatList() {
  std::string names;
  std::string endings;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    // A format whose forms have rows of their own is named once.
    const bool named = i > 0 && kFormats[i - 1].name == kFormats[i].name;
    const bool last = i + 1 == kFormats.size() ||
                      (i + 2 == kFormats.size() && kFormats[i + 1].name == kFormats[i].name);
    if (!named) names += Message({i == 0 ? "" : last ? " and " : ", ", kFormats[i].name});
    for (const std::string_view ending : kFormats[i].extensions)
      endings += Message({endings.empty() ? "" : ", ", ending});
  }
  return Message({names, " (", endings, ")"});
}

const MeshFormat* MeshFormatOf(const std::string& path, std::string_view head,
                               std::size_t file_size, std::string& error) {
  const std::string ending = LowerCase(std::filesystem::path(path).extension().string());
  for (const MeshFormat& format : kFormats) {
    if (std::find(format.extensions.begin(), format.extensions.end(), ending) ==
        format.extensions.end())
      continue;
    if (format.starts_right(head, file_size)) return &format;
    // A start that may go on past what was looked at (a PLY header) says where the look ended.
    const std::string within =
        file_size > head.size()
            ? Message({" within its first ", std::to_string(kMeshHeadBytes / 1024),
                       " KiB, all of it that import looks at"})
            : "";
    error = Message({"it is named as ", format.name, " but does not start as ", format.name,
                     " does (", format.expected_start, ")", within});
    return nullptr;
  }
  error =
      Message({ending.empty() ? "a name without an ending" : Message({"'", Printable(ending), "'"}),
               " is none of the formats import reads: ", MeshFormatList()});
  return nullptr;
}

}  // namespace sbtool
