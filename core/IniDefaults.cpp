/*
 * Reads cw.ini settings through IniReadString, taking the default from the compiled Setting or,
 * for run-time names, from DefaultOf.
 */
#include "core/IniDefaults.h"

#include "core/MyIniFile.h"

std::string IniReadSetting(const std::string& fileName, const ini::Setting& setting) {
    return IniReadString(fileName, std::string(setting.section), std::string(setting.key),
                         std::string(setting.defaultValue));
}

std::string IniReadSetting(const std::string& fileName, std::string_view section,
                           std::string_view key) {
    // DefaultOf gives nullopt for an unknown key; value_or turns that into a blank default.
    const std::string_view byDefault = ini::DefaultOf(section, key).value_or(std::string_view());
    return IniReadString(fileName, std::string(section), std::string(key), std::string(byDefault));
}
