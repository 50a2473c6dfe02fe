// Turning the server's current-metrics reply into the normalised metrics map.
#include "AdminDashboardState.h"

namespace {

// Memory and disk sizes arrive in bytes, so 34359738368 / 2^30 gives 32.0 GB.
constexpr double kBytesPerGb = 1073741824.0;  // 2^30

// A reply of the wrong shape fails the whole transformation.
struct WrongShape {};

// Number rule: a number becomes a real, null or absent 0.0, anything else fails.
double number(const Json& object, const char* key)
{
    // A section that entry gave as null, or that is absent, reads as zeros here rather than
    // failing.
    if (!object.is_object())
        return 0.0;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return 0.0;
    if (!it->is_number())
        throw WrongShape{};
    return it->get<double>();
}

// An entry that must be of one type, or null or absent (both given as null).
const Json& entry(const Json& reply, const char* key, Json::value_t type)
{
    // The result is returned by reference, so it must outlive every caller, and a static null
    // does.
    static const Json null;
    const auto it = reply.find(key);
    if (it == reply.end() || it->is_null())
        return null;
    if (it->type() != type)
        throw WrongShape{};
    return *it;
}

Json disk(const Json& element)
{
    if (!element.is_object())
        throw WrongShape{};
    // A disk with no name, or a null one, is listed as "Unknown". A name that is not text fails
    // the reply.
    Json name = "Unknown";
    if (const auto it = element.find("name"); it != element.end() && !it->is_null()) {
        if (!it->is_string())
            throw WrongShape{};
        name = *it;
    }
    return Json{{"name", name},
                {"percent", number(element, "percent")},
                {"used_gb", number(element, "used") / kBytesPerGb},
                {"total_gb", number(element, "total") / kBytesPerGb},
                {"temp", number(element, "temp")}};
}

}  // namespace

// Every WrongShape thrown by the helpers is caught here. A reply with even one bad field therefore
// yields nullopt as a whole, and the poll falls back to mock values.
std::optional<Json> AdminDashboardState::_transformKelmoMetrics(const Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    try {
        const Json& cpu = entry(reply, "cpu", Json::value_t::object);
        const Json& ram = entry(reply, "ram", Json::value_t::object);
        const Json& gpu = entry(reply, "gpu", Json::value_t::object);
        const Json& disks = entry(reply, "disk", Json::value_t::array);
        const Json& processes = entry(reply, "top_cpu_processes", Json::value_t::array);

        Json diskList = Json::array();
        // A null or absent disk entry gives an empty list.
        if (disks.is_array())
            for (const Json& element : disks)
                diskList.push_back(disk(element));

        const double usage = number(cpu, "usage");
        const double temp = number(cpu, "temp");
        // CPU usage and temperature each appear under two names with the same values.
        // top_cpu_processes is passed on without checking its elements, or as an empty array when
        // it is null or absent.
        return Json{
            {"cpu", {{"usage", usage}, {"temp", temp}, {"usage_percent", usage}, {"temperature", temp}}},
            {"memory",
             {{"usage_percent", number(ram, "percent")},
              {"used_gb", number(ram, "used") / kBytesPerGb},
              {"total_gb", number(ram, "total") / kBytesPerGb}}},
            {"gpu", {{"temperature", number(gpu, "temp")}, {"usage_percent", number(gpu, "usage")}}},
            {"disks", diskList},
            {"top_cpu_processes", processes.is_array() ? processes : Json::array()},
        };
    } catch (const WrongShape&) {
        return std::nullopt;
    }
}

// Fixed sample values, shown when no real reply is usable. Unlike a transformed reply, it has no
// top_cpu_processes key and only the long CPU names.
Json AdminDashboardState::_createMockMetrics()
{
    return Json{
        {"cpu", {{"usage_percent", 35.5}, {"temperature", 62.0}}},
        {"memory", {{"usage_percent", 58.2}, {"used_gb", 18.6}, {"total_gb", 32.0}}},
        {"gpu", {{"temperature", 55.0}, {"usage_percent", 12.0}}},
        {"disks",
         {{{"name", "/dev/sda1"}, {"percent", 67.8}, {"used_gb", 678.4}, {"total_gb", 1000.0}, {"temp", 42.0}},
          {{"name", "/dev/sdb1"}, {"percent", 45.2}, {"used_gb", 452.0}, {"total_gb", 1000.0}, {"temp", 38.0}}}},
    };
}
