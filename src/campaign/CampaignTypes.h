#pragma once

namespace sl {

class TypeRegistry;

// Campaign, tutorial and settings.
void registerCampaignTypes(TypeRegistry& types);

}  // namespace sl
