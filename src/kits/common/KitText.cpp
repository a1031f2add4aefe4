#include "kits/common/KitText.h"

#include <array>
#include <utility>

#include "engine/scene/Application.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace kits {
namespace {

// The English side is the key and must equal the caller's text exactly: reword it in one place
// only and a Russian device shows English again. A "{}" is returned unfilled, for the caller to
// replace, so a translation has to keep it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kRussian{{
    {"AD", "РЕКЛАМА"},
    {"Sky Courier", "Небесный курьер"},
    {"Parcels, rooftops and a jetpack. Soon in a city near you.",
     "Посылки, крыши и реактивный ранец. Скоро в вашем городе."},
    {"Sky Courier: soon in a city near you", "Небесный курьер: скоро в вашем городе"},
    {"Reward in {} s", "Награда через {} с"},
    {"Reward earned", "Награда получена"},
    {"Not personalised", "Без персонализации"},
    {"Close", "Закрыть"},
    {"Your privacy", "Ваша конфиденциальность"},
    {"We and our partners use data from this device to show adverts and to count how the game is played. You can "
     "accept or refuse.",
     "Мы и наши партнёры используем данные этого устройства, чтобы показывать рекламу и считать, как играют в "
     "игру. Вы можете согласиться или отказаться."},
    {"Accept", "Принять"},
    {"Refuse", "Отказаться"},
    {"Nothing leaves this device: this form is the game's own stand-in.",
     "Ничего не покидает устройство: эта форма — собственная замена игры."},
    {"Nothing leaves this device: this advert is the game's own stand-in.",
     "Ничего не покидает устройство: эта реклама — собственная замена игры."},
}};

}  // namespace

std::string KitText(std::string_view english) {
    if (engine::App().Platform().Device->Facts().Language == "ru") {
        for (const auto& [from, to] : kRussian) {
            if (from == english) return std::string(to);
        }
    }
    return std::string(english);
}

void SetLabel(engine::Object& root, std::string_view path, const std::string& text) {
    engine::Object* label = root.Find(path);
    // Covers both an absent object and one that has no Text.
    if (auto* words = label ? label->Get<engine::Text>() : nullptr) words->SetContent(text);
}

}  // namespace kits
