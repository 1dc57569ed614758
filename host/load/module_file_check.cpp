/*
 * Decodes a module file into records and checks their rules and bitmaps before returning them.
 */
#include "host/inspect/module_file.h"
#include "host/load/record_check.h"

StaticModule check_module_file(const ModuleFile& file) {
  StaticModule records = decode_module_file(file);
  check_record_rules(records);
  check_module_bitmaps(records, records.bitmaps);
  return records;
}
