/*
 * Drives the load and disposal of the tables through one list of file names and table pointers.
 * Initialise builds that list and must run first, since an empty list would load nothing and still
 * report success. InitializeConfData then walks it in order, moving each file's text into its
 * table and stopping at the first failure.
 */
#include "framework/config/ConfigMap.h"

namespace Corvane {

void ConfigMap::Initialise() {
    // The pointers refer to members of this object, so the list is valid only for this instance,
    // which cannot be copied.
    configList = {
        {"attribute.conf", &attributeConfigMap},
        {"heroattribute.conf", &heroAttrConfigMap},
        {"monsterattribute.conf", &monsterAttrConfigMap},
        {"chariotattribute.conf", &deviceAttrConfigMap},
        {"hero.conf", &heroConfigMap},
        {"monster.conf", &monsterConfigMap},
        {"qualityup.conf", &heroQualityUpMap},
        {"chariotqualityupadd.conf", &deviceQualityUpMap},
        {"model.conf", &modelConfigMap},
        {"duplication.conf", &levelConfigMap},
        {"skill.conf", &skillGroupConfigMap},
        {"passiveaction.conf", &passiveActionConfigMap},
        {"subskill.conf", &skillConfigMap},
        {"skilleffect.conf", &skillEffectConfigMap},
        {"goods.conf", &itemConfigMap},
        {"equip.conf", &equipConfigMap},
        {"exclusive.conf", &exclusiveConfigMap},
        {"waraddition.conf", &warAddConfigMap},
        {"qualityshow.conf", &qualityConfigMap},
        {"camp.conf", &campConfigMap},
        {"camphalo.conf", &campHaloConfigMap},
        {"discretedata.conf", &discreteDataConfigMap},
        {"mapmodule.conf", &mapMapModelConfigMap},
        {"scene.conf", &sceneConfigMap},
    };
    for (auto& [file, table] : configList) table->SetTableName(file);
    configCount = int32_t(configList.size());
}

ConfigStatus ConfigMap::InitializeConfData(ConfigTextSource& source) {
    int32_t taken = 0;
    ConfigStatus status;
    for (auto& [file, table] : configList) {
        std::optional<ConfigText> text = source.LoadShared(kBundle, file);
        // Counted before the check because a load holds a bundle reference even when it finds
        // nothing.
        ++taken;
        if (!text) {
            status = ConfigStatus::Fail(0, file + ": missing from bundle " + kBundle);
            break;
        }
        status = table->InitializeShared(std::move(*text));
        if (!status) {
            status.message = file + (status.line ? " line " + std::to_string(status.line) : std::string()) +
                             ": " + status.message;
            break;
        }
    }
    // One release per load attempted: a failure at the third file gives back three references.
    for (int32_t i = 0; i < taken; ++i) source.ReleaseBundle(kBundle);
    return status;
}

void ConfigMap::Dispose() {
    for (auto& [file, table] : configList) table->Dispose();
}

}  // namespace Corvane
