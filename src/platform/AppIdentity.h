#pragma once
// Who the program is: the texts its windows and files are named by.
#include <QString>

namespace appidentity {
QString companyName();         // "ZENDRAX"
QString productName();         // "Quorvane"
QString applicationCaption();  // company + " - " + product
QString applicationTitle();    // "Quorvane": the caption of the program's information boxes
QString versionText();         // "major.minor"
// The maker's help page: "/help/" + product name lower-cased, blanks as "-", + "/".
QString helpUrl();
}
