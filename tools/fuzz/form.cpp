// Forms, as packages write them and as the client and the server read them. Any text parses; what is
// faulty is left out and noted. A NUL parts the prefix from the form.
#include "engine/forms/parser.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {

// The second text is given its length, 84, which is 83 characters and the NUL that ends its
// prefix. Without the number the string would be built only up to the NUL, and the separator
// between prefix and form would be lost.
std::vector<std::string> seeds() {
    return {
        "size[8,9]list[current_player;main;0,5;8,4;]list_ring[]",
        std::string("background_color[#080808BB;true]list_colors[#00000069;#5A5A5A;#141318;#30434C;#FFF]\0",
                    84) +
            "version[4]size[10.5,11]list[nodemeta:1,2,3;src;2.75,0.5;1,1;]list[context;dst;4,1;2,2;1]"
            "list_ring[nodemeta:1,2,3;src]list_ring[current_player;main]",
        "version[2]size[8,4]style[b1,b2;bgcolor=red;font=bold;font_size=30]style_type[button;border=false]"
        "button[1,1;3,1;b1;Go \\[now\\]]exit_button[4,1;3,1;b2;Leave]image_button[0,0;1,1;a.png;ib;x;false]"
        "tooltip[b1;Goes]field[1,2;3,1;f;Name;${owner}]stay_open_on_enter[f]",
        "size[6,6]label[0,0;Hi\\;there]checkbox[0,1;c;Check;true]dropdown[0,2;3,1;d;a,b,c;2]"
        "tab_header[0,0;t;One,Two;1]scrollbar_options[min=0;max=50;smallstep=5]scrollbar[0,3;4,0.3;s;"
        "false;20]table_columns[color;text,align=right,width=5]table_options[highlight=#f00]"
        "table[0,4;5,2;tab;#fff,a,#0f0,b;1]text_area[0,5;4,1;ta;Text;Long]hypertext[0,0;2,2;h;<b>x</b>]"
        "model[0,0;2,2;m;a.glb;a.png,b.png;30,45;false;true;0,10;20]item_image[0,0;1,1;default:dirt]"
        "box[0,0;1,1;#808080]background[0,0;6,6;bg.png]frame[bg.png;8]area_tooltip[0,0;1,1;tip]"
        "item_image_button[0,0;1,1;a:b;iib;]dialog_field[d;Say;x]position[0.5,0.5]anchor[0,0]"
        "padding[0.1,0.1]no_prefix[]",
    };
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    // Only the first NUL parts the input: "a", NUL, "b" has its cut at 1 and gives the form "b"
    // with the prefix "a". A later NUL stays inside the form, and without one the whole input is
    // the form.
    const std::size_t cut = input.find('\0');
    const ParsedForm form =
        cut == input.npos ? parse_form(input) : parse_form(input.substr(cut + 1), input.substr(0, cut));
    for (const ListAddress& list : form.lists()) {
        form.next_in_ring(list);
    }
    // Summed in 64 bits, and the columns are widened before they are multiplied, so that large
    // sizes cannot overflow an int before the limit is checked. The second seed's lists of 1,1 and
    // 2,2 give 1 + 4 = 5 slots.
    std::int64_t slots = 0;
    for (const FormElement& element : form.elements) {
        if (const auto* list = std::get_if<element::List>(&element.kind)) {
            slots += std::int64_t{list->columns} * list->rows;
        }
    }
    fuzz::require(slots <= max_form_slots, "a form's lists have few enough slots together");
    fuzz::require(form.elements.size() <= 2 * max_form_elements + 2, "a form has few enough elements");
}
