/*
 * Lists a model's points in order and writes each line as two indexes into that list, found by the
 * addresses of its end points.
 */
#include "sbtool/report/model_json.h"

#include <cstddef>
#include <unordered_map>

namespace sbtool {

nlohmann::ordered_json ModelToJson(const wire::WireModel& model) {
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  std::unordered_map<const wire::ModelPoint*, std::size_t> index_of;
  for (const wire::ModelPoint& point : model.Points) {
    index_of.emplace(&point, index_of.size());
    points.push_back({{"number", point.Number}, {"x", point.X}, {"y", point.Y}, {"z", point.Z}});
  }
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  // An end that points to no element of model.Points makes at() throw std::out_of_range.
  for (const wire::ModelLine& line : model.Lines)
    lines.push_back({index_of.at(line.From), index_of.at(line.To)});
  return {{"points", std::move(points)}, {"lines", std::move(lines)}};
}

}  // namespace sbtool
