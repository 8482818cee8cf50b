; viewer.asm: the viewer image, 0x1840 bytes, that the compiler copies into
; every generated program. The far-pointer table, the settings, the status
; text, the exit line, the entry and the help page stand at fixed offsets;
; the code and the font fill the space between.
cpu 8086
bits 16
org 0
[map symbols viewer.map]        ; every label's offset, beside viewer.bin

%include "layout.inc"

image_start:
%include "pointers.inc"
%include "variables.inc"
%include "main_loop.asm"
%include "colours.asm"
%include "clock_digits.asm"
%include "token_search.asm"
%include "print_byte.asm"
    times status_text_place - ($ - $$) db 0
%include "status_text.inc"
    times entry_place - ($ - $$) db 0
%include "startup.asm"
%include "draw.asm"
%include "navigation.asm"
%include "help_status.asm"
%include "print_export.asm"
%include "banners.inc"
code_end:

font_place          equ help_page_place - font_size
%if code_end - image_start > font_place
  %error the code runs into the font
%endif
    times font_place - ($ - $$) db 0
font:
    incbin "font8x16.bin"
    place font, font_place
%include "help_page.inc"

%if $ - $$ != image_size
  %error the image is not 0x1840 bytes
%endif


; select_link switches draw_lines' item reader by its low byte alone.
%if ((walk_cells - image_start) >> 8) != ((read_item - image_start) >> 8)
  %error walk_cells and read_item differ in the high byte of their offsets
%endif
