#include "game/foundation/quality/QualityManager.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {
namespace {

constexpr int kDefaultLevel = 6;
constexpr int kDefaultFarClip = 120;
constexpr int kFarClipPerLevel = 100;
constexpr int kFarClipOffset = 450;

struct QualityEvents {
    engine::Event<> Updated;
};

}  // namespace

REGISTER_TYPE(QualityButton);

int QualityManager::QualityLevel() {
    return BaseProfile::ResolveValue("QualityLevel", kDefaultLevel);
}

QualityLvls QualityManager::QualityLvl() {
    switch (QualityLevel()) {
        case 7: return QualityLvls::Mid;
        case 8: return QualityLvls::High;
        case 9: return QualityLvls::Ultra;
        default: return QualityLvls::Low;
    }
}

void QualityManager::ChangeQuality(QualityLvls lvl, bool setNow) {
    ChangeQuality(kLowQualityLevelIndex + static_cast<int>(lvl), setNow);
}

void QualityManager::ChangeQuality(int level, bool /*setNow*/) {
    const bool regular = level >= 7 && level <= 9;
    BaseProfile::StoreValue(regular ? level : kDefaultLevel, "QualityLevel");
    BaseProfile::StoreValue(regular ? level * kFarClipPerLevel - kFarClipOffset : kDefaultFarClip, "FarClipPlane");
    UpdateQuality().Raise();
}

bool QualityManager::CustomQualitySettings() {
    return BaseProfile::ResolveValue("CustomSettings", false);
}

void QualityManager::SetCustomQualitySettings(bool custom) {
    if (custom && !CustomQualitySettings()) BaseProfile::StoreValue(true, "CustomSettings");
}

engine::Event<>& QualityManager::UpdateQuality() {
    return engine::App().State<QualityEvents>().Updated;
}

void QualityButton::Describe(engine::Fields<QualityButton>& fields) {
    fields.Add("ApplyNow", &QualityButton::ApplyNow);
    fields.Add("QualityLvl", &QualityButton::QualityLvl);
    fields.Add("OnStateObject", &QualityButton::OnStateObject);
    fields.Operation("Press", &QualityButton::Press);
}

void QualityButton::OnCreate() {
    QualityManager::UpdateQuality().Add(this, [this] { Refresh(); });
}

void QualityButton::OnEnable() {
    Refresh();
}

void QualityButton::Refresh() {
    if (OnStateObject) OnStateObject->SetActive(QualityManager::QualityLvl() == QualityLvl);
}

void QualityButton::Press() {
    QualityManager::ChangeQuality(QualityLvl, ApplyNow);
    QualityManager::SetCustomQualitySettings(true);
}

}  // namespace game
