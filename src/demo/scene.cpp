#include "demo/scene.h"

#include <new>
#include <utility>

#include "demo/demo_error_sites.h"
#include "model/model_file_name.h"
#include "model/model_loader.h"
#include "platform/dos/find_file.h"

namespace wire {

namespace {

// The demo's settings of a model, set after its file is read.
void Adjust(WireModel& model, const ModelSettings& settings) {
  model.Step = settings.step;
  model.Scale = settings.scale;
  model.LineColor = settings.line_color;
}

}  // namespace

const ModelSettings* SceneModelOfFile(std::string_view file_name) {
  for (const ModelSettings& settings : kSceneModels) {
    if (EqualIgnoringAsciiCase(ModelFileName(settings.name), file_name)) return &settings;
  }
  return nullptr;
}

WireModel MakeSceneModel(const ModelSettings& settings, const std::filesystem::path& dir) {
  WireModel model(settings.left, settings.top, settings.width, settings.height);
  LoadModel(model, dir, settings.name);
  Adjust(model, settings);
  return model;
}

WireModel MakeSceneModelFromFile(const ModelSettings& settings, const std::filesystem::path& file) {
  WireModel model(settings.left, settings.top, settings.width, settings.height);
  LoadModelFile(model, file);
  Adjust(model, settings);
  return model;
}

namespace {

WireModel EmptyLoneModel() {
  const ModelSettings& box = kSceneModels[0];
  return WireModel(box.left, box.top, box.width, box.height);
}

}  // namespace

WireModel MakeLoneModel(const std::filesystem::path& file) {
  WireModel model = EmptyLoneModel();
  LoadModelFile(model, file);
  return model;
}

WireModel MakeLoneModelOfText(std::string_view bytes) {
  WireModel model = EmptyLoneModel();
  TextReader reader(bytes);
  ReadModelRecords(model, reader);  // bytes in memory cannot fail to read
  return model;
}

namespace {

// One model per row of the table, loaded in table order (a braced list is evaluated left to
// right), so that a run-time error stops the load at the same file as the demo.
template <std::size_t... Row>
std::array<WireModel, sizeof...(Row)> LoadSceneModels(const std::filesystem::path& dir,
                                                      std::index_sequence<Row...>) {
  return {MakeSceneModel(kSceneModels[Row], dir)...};
}

}  // namespace

Scene::Scene(const std::filesystem::path& dir) try
    : models_{LoadSceneModels(dir, std::make_index_sequence<kSceneModels.size()>())} {
} catch (const std::bad_alloc&) {
  // The lists and the reader report their own; this is memory that ran out on the way to
  // them, while a model file was looked for (the directory listing, the names).
  throw RunError(kErrorOutOfMemory, error_site::kSceneLoad);
}

}  // namespace wire
