#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "model/wire_model.h"

namespace wire {

// How one of the demo's models is placed and shown.
struct ModelSettings {
  std::string_view name;
  Integer left = 0;
  Integer top = 0;
  Integer width = 0;
  Integer height = 0;
  Real step = 0.05;
  Real scale = 1.0;
  ColorIndex line_color = 15;
};

// The four models in drawing order: the two big ones share the middle box, the two small
// black ones sit near the top corners (the right box reaches past the screen edge on purpose).
// The count of models is taken from this table; a row is one edit.
inline constexpr auto kSceneModels = std::to_array<ModelSettings>({
    {"ThreeD", 120, 25, 400, 300, 0.05, 1.0, 7},
    {"Crystal", 120, 25, 400, 300, 0.1, 1.0, 3},
    {"AirPlane", 0, 0, 150, 120, 0.1, 0.5, 0},
    {"StarWars", 520, 0, 150, 120, 0.1, 0.5, 0},
});

// A row whose box or name was left out would draw nothing, silently.
// (std::all_of rather than the ranges form, which the browser build's library lacks.)
static_assert(std::all_of(kSceneModels.begin(), kSceneModels.end(), [](const ModelSettings& model) {
  return !model.name.empty() && model.width > 0 && model.height > 0;
}));

inline constexpr int kBackgroundPattern = 1;       // solid
inline constexpr ColorIndex kBackgroundColor = 8;  // dark grey

// The demo's content: the four models, loaded from `dir` in table order.
class Scene {
 public:
  explicit Scene(const std::filesystem::path& dir = ".");

  std::array<WireModel, kSceneModels.size()>& Models() { return models_; }

 private:
  std::array<WireModel, kSceneModels.size()> models_;
};

// A model built and adjusted as the demo does it, read from `dir`.
WireModel MakeSceneModel(const ModelSettings& settings, const std::filesystem::path& dir);

// The scene's model that a file named `file_name` stands in for (its file name, in any case),
// or nullptr.
const ModelSettings* SceneModelOfFile(std::string_view file_name);

// The model in `file`, standing in for the scene's model of `settings`: placed and shown as
// that one is.
WireModel MakeSceneModelFromFile(const ModelSettings& settings, const std::filesystem::path& file);

// A model file shown on its own, as sbtool's render and the web page show one: in the big
// middle box, which the demo gives its two full-size models, with the model defaults (white,
// Step 0.05, Scale 1). A file that cannot be read throws its run-time error.
WireModel MakeLoneModel(const std::filesystem::path& file);
// The same for a model file's bytes, such as standard input's.
WireModel MakeLoneModelOfText(std::string_view bytes);

}  // namespace wire
