#include "demo/scene.h"

#include <new>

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

WireModel MakeLoneModel(const std::filesystem::path& file) {
  const ModelSettings& box = kSceneModels[0];
  WireModel model(box.left, box.top, box.width, box.height);
  LoadModelFile(model, file);
  return model;
}

Scene::Scene(const std::filesystem::path& dir) try
    : models_{MakeSceneModel(kSceneModels[0], dir), MakeSceneModel(kSceneModels[1], dir),
              MakeSceneModel(kSceneModels[2], dir), MakeSceneModel(kSceneModels[3], dir)} {
} catch (const std::bad_alloc&) {
  // The lists and the reader report their own; this is memory that ran out on the way to
  // them, while a model file was looked for (the directory listing, the names).
  throw RunError(kErrorOutOfMemory, error_site::kSceneLoad);
}

}  // namespace wire
