/*
 * Keeps the left-out paths in one function-local static list, created at first use; noting appends
 * in order, forgetting empties it.
 */
#include "decrypt/scan/left_out.h"

#include <utility>

namespace scan {

namespace {

std::vector<LeftOutPath>& List()
{
    static std::vector<LeftOutPath> list;
    return list;
}

}  // namespace

const std::vector<LeftOutPath>& LeftOutPaths()
{
    return List();
}

void ForgetLeftOutPaths()
{
    List().clear();
}

void NoteLeftOut(std::wstring path, LeftOutReason reason)
{
    List().push_back(LeftOutPath{std::move(path), reason});
}

}  // namespace scan
