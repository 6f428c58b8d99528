#pragma once

#include <QString>

namespace partners {

// A file in a folder as the system writes paths ("khk\\khsz.edb"); a folder that
// ends in a separator keeps it.
inline QString folder_file(const QString& folder, const QString& name) {
  if (folder.isEmpty() || folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
  return folder + u'\\' + name;
}

}  // namespace partners
