#pragma once

#include <cstddef>

#include <QtGlobal>

namespace kelvo {

// A float member of a decoded value and the offset of its bytes in the value's image: the
// header and the records keep their layouts as tables of these, one table per image form.
template <class Owner> struct FloatField {
    qsizetype offset;
    float Owner::*field;
};

// Each field of `owner` takes what `read(offset)` makes of the bytes at the field's offset.
template <class Owner, std::size_t N, class Read>
void readFloatFields(const FloatField<Owner> (&fields)[N], Owner& owner, Read read) {
    for (const FloatField<Owner>& f : fields)
        owner.*f.field = read(f.offset);
}

// `write(offset, value)` gets each field of `owner` with its offset.
template <class Owner, std::size_t N, class Write>
void writeFloatFields(const FloatField<Owner> (&fields)[N], const Owner& owner, Write write) {
    for (const FloatField<Owner>& f : fields)
        write(f.offset, owner.*f.field);
}

} // namespace kelvo
