// Builds a mesh from arbitrary bytes and imports it as `sbtool import` does after reading:
// fit, simplify, write the model file; then loads that file as the demo would and checks what
// import promises: at most the point limit, the counts it reports, no point beyond the radius.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/model_loader.h"
#include "model/wire_model.h"
#include "platform/dos/text_reader.h"
#include "sbtool/mesh/mesh_import.h"

namespace {

// Reads the input front to back; past its end every value is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  bool empty() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Large enough to need simplification, small enough to run fast.
constexpr std::size_t kMaxPositions = 4000;
constexpr std::size_t kMaxFaceSize = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  sbtool::ImportOptions options;
  options.max_points = 2 + in.Word() % (sbtool::kMaxAddressablePoints - 1);
  if (const std::uint8_t angle = in.Byte(); angle < 181) options.feature_angle_deg = angle;
  options.radius = 0.01 + in.Word() % 1000;
  options.up = in.Byte() % 2 == 0 ? sbtool::UpAxis::kY : sbtool::UpAxis::kZ;

  sbtool::Mesh mesh;
  const std::size_t positions = 1 + in.Word() % kMaxPositions;
  // Small integer coordinates make coincident points and flat faces common; a scale byte
  // reaches the tiny and the huge.
  const float scale = std::ldexp(1.0f, static_cast<int>(in.Byte() % 64) - 32);
  for (std::size_t i = 0; i < positions; ++i) {
    sbtool::MeshPosition p{};
    for (float& c : p) c = static_cast<float>(static_cast<std::int8_t>(in.Byte())) * scale;
    mesh.positions.push_back(p);
  }
  // Faces as the reader makes them: indexes in range, no corner repeated next to itself.
  while (!in.empty()) {
    const std::size_t corners = 2 + in.Byte() % (kMaxFaceSize - 1);
    const std::size_t start = mesh.indices.size();
    for (std::size_t k = 0; k < corners; ++k) mesh.indices.push_back(in.Word() % positions);
    sbtool::EndFace(mesh, start);
  }
  if (mesh.face_sizes.empty()) return -1;

  const sbtool::ImportResult result = sbtool::ModelOfMesh(mesh, "fuzz.obj", options);
  if (!result.error.empty()) return 0;
  if (result.points > options.max_points || result.lines > sbtool::kMaxModelLines ||
      result.lines == 0)
    __builtin_trap();

  wire::WireModel model;
  wire::TextReader reader(result.text);
  if (wire::ReadModelRecords(model, reader).Failed()) __builtin_trap();
  if (model.Points.Count() != result.points || model.Lines.Count() != result.lines)
    __builtin_trap();
  for (const wire::ModelPoint& p : model.Points)
    if (std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z) > options.radius * (1 + 1e-12))
      __builtin_trap();
  return 0;
}
