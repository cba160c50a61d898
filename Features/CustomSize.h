// CustomSize.h - a custom page size: when PageSize's "Custom" is chosen, fields for its
// width and height in millimetres, within the PPD's *ParamCustomPageSize limits, and the
// choice "Custom.WIDTHxHEIGHTmm" that CUPS's filters read.
#pragma once

#include <cfref/CFRef.h>

#include <string>

#include "FeaturesContext.h"

namespace features {

// 'BuildCustomSizeFields()' - The two fields and their labels below the column (rect is
// the next control's place), hidden; nothing when the PPD has no custom page size.
void BuildCustomSizeFields(FeaturesContext* context, Rect& rect);
// 'ShowCustomSizeFields()' - The fields shown while PageSize's custom choice is marked.
void ShowCustomSizeFields(FeaturesContext* context);
// 'LoadCustomSize()' - The fields from a ticket's "Custom.WxHunit" (marked already).
void LoadCustomSize(FeaturesContext* context, const std::string& choice);
// 'CustomSizeChoice()' - "Custom.WxHmm" as the fields hold it, or "" when a field holds
// no number.
std::string CustomSizeChoice(FeaturesContext* context);
// 'CustomSizeProblem()' - While the custom size is chosen: the message for a field that
// holds no number or one outside the PPD's limits, with that field in *field; "" else.
// A new string (null when there is no problem).
cf::CFRef<CFStringRef> CustomSizeProblem(FeaturesContext* context, ControlRef* field);

}  // namespace features
