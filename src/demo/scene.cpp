#include "demo/scene.h"

#include "model/model_loader.h"
#include "platform/graphics.h"

namespace wire {

WireModel MakeSceneModel(const ModelSettings& settings, const std::filesystem::path& dir) {
  WireModel model(settings.left, settings.top, settings.width, settings.height, "");
  LoadModel(model, dir, settings.name);
  model.Step = settings.step;
  model.Scale = settings.scale;
  model.LineColor = settings.line_color;
  return model;
}

Scene::Scene(const std::filesystem::path& dir)
    : models_{MakeSceneModel(kSceneModels[0], dir), MakeSceneModel(kSceneModels[1], dir),
              MakeSceneModel(kSceneModels[2], dir), MakeSceneModel(kSceneModels[3], dir)} {}

void DrawFrame(Graphics& graphics, std::span<WireModel> models) {
  graphics.FillBar(0, 0, kScreenWidthPx - 1, kScreenHeightPx - 1);
  for (WireModel& model : models) {
    model.Turn();
    model.Draw(graphics);
  }
}

void Scene::DrawNextFrame(Graphics& graphics) {
  DrawFrame(graphics, models_);
}

}  // namespace wire
