#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/FieldCodec.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace sl {

// The name a unit picture stands for on a card.
struct PictureName {
    std::string sprite;
    std::string name;

    static void reflect(RecordBuilder<PictureName>& r) {
        r.field("sprite", &PictureName::sprite).field("name", &PictureName::name);
    }
};

// Writes a unit card's name under its picture. The production managers give a copied card only
// its picture (the image on the card's own object), so the name follows from the picture the card
// shows: whenever it changes, the label reads the name listed for it (nothing when none is).
class CardName : public Behaviour {
public:
    static constexpr const char* kTypeName = "CardName";
    static void reflect(TypeBuilder<CardName>& t) {
        t.field("label", &CardName::label).field("names", &CardName::names);
    }

    Ref<Text> label;
    std::vector<PictureName> names;

    // The name listed for a picture; empty when none is.
    std::string nameOf(const std::string& sprite) const;

    void start() override { refresh(); }
    void update() override { refresh(); }

private:
    void refresh();

    std::string shown_;
    bool written_ = false;
};

}  // namespace sl
