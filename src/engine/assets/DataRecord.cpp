/*
 * Keeps one process-wide table from type name to reader and builds typed records through it. The
 * table and its mutex are function-local statics, created on first use, so registering during
 * static initialisation works. Every access to the table holds the mutex.
 */
#include "engine/assets/DataRecord.h"

#include <map>
#include <mutex>

namespace Engine {

namespace {
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::map<std::string, DataRecordRegistry::Reader, std::less<>>& Readers() {
    static std::map<std::string, DataRecordRegistry::Reader, std::less<>> readers;
    return readers;
}
}  // namespace

void DataRecordRegistry::Register(std::string typeName, Reader reader) {
    std::lock_guard guard(Lock());
    Readers()[std::move(typeName)] = std::move(reader);
}

bool DataRecordRegistry::IsRegistered(std::string_view typeName) {
    std::lock_guard guard(Lock());
    return Readers().find(typeName) != Readers().end();
}

std::shared_ptr<DataRecord> DataRecordRegistry::Read(std::string_view typeName, const nlohmann::json& fields,
                                                     std::string& error) {
    // The reader is copied out and run after the mutex is released. A reader that calls back into
    // the registry would otherwise lock the same std::mutex twice.
    Reader reader;
    {
        std::lock_guard guard(Lock());
        auto it = Readers().find(typeName);
        if (it == Readers().end()) {
            error = "data type \"" + std::string(typeName) + "\" is not registered";
            return nullptr;
        }
        reader = it->second;
    }
    std::shared_ptr<DataRecord> record;
    // An exception from the reader, such as a JSON type error, becomes a null record with its
    // message.
    try {
        record = reader(fields, error);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    if (!record && error.empty()) error = "the " + std::string(typeName) + " reader made no record";
    return record;
}

}  // namespace Engine
