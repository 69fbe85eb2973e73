/*
 * Looks up each scene model's file in turn and builds a one-line note only when none of them is
 * found.
 */
#include "demo/missing_models_note.h"

#include "demo/scene.h"
#include "model/model_file_name.h"
#include "platform/dos/find_file.h"

namespace wire {

std::string MissingModelsNote(const std::filesystem::path& dir,
                              const std::filesystem::path& models_home) {
  std::string names;
  for (const ModelSettings& model : kSceneModels) {
    const std::string file = ModelFileName(model.name);
    if (!FindFile(dir, file).empty()) return {};
    names += names.empty() ? file : ", " + file;
  }
  std::error_code error;
  std::filesystem::path where = std::filesystem::absolute(dir, error).lexically_normal();
  // Making the path absolute can fail, for example when the current directory no longer exists;
  // the note then names `dir` as given.
  if (error) where = dir;
  // "/home/me/." normalises to "/home/me/": name the directory without the separator.
  if (!where.has_filename() && where.has_relative_path()) where = where.parent_path();
  return "wiredemo: no model files (" + names + ") in " + where.string() + "; the models are in " +
         models_home.string() + "\n";
}

}  // namespace wire
