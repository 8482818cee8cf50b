; colours.asm: the graphics controller set up for drawing cells in one
; colour per write: 16 solid colour bytes off screen and the latches loaded
; from them.
cpu 8086

; set_colour: prepares the graphics controller for cells in draw_colour:
; the latches hold the background in all eight pixels, the planes in which
; foreground and background agree take set/reset 0, and each written byte is
; XORed with the latches, so a set bit gives the foreground and a clear one
; the background, all four planes in one write.
;   in:  ES = video memory, data function XOR
;   changes: AX, BX, CX, DX
set_colour:
    mov al, [cs:draw_colour]
    mov bl, al
    mov cl, 4
    shr bl, cl                  ; background
    xor al, bl
    not al                      ; planes of equal foreground and background
    mov ah, al
    mov al, gc_enable_set_reset
    mov dx, gc_index
    out dx, ax
    mov bh, 0
    add bx, [cs:colour_bytes]
    mov al, [es:bx]             ; the read loads the latches
    ret

; prepare_colours: writes the 16 solid colour bytes just past the visible
; screen, where set_colour finds the latches' background.
;   changes: AX, DX, DI, ES
prepare_colours:
    mov di, ega_screen_bytes
    cmp byte [graphics_mode], vga_mode
    jne .place_known
    mov di, vga_screen_bytes
.place_known:
    mov [colour_bytes], di
    mov ax, video_segment
    mov es, ax
    mov dx, gc_index
    mov ax, gc_write_mode_2
    out dx, ax
    mov al, 0
.colour:
    stosb                       ; write mode 2: all eight pixels in colour AL
    inc ax
    cmp al, 16
    jb .colour
    mov ax, gc_write_mode_0
    out dx, ax
    ret

; The scroll indicator by at_top and at_end: neither, at_top, at_end, both
; (set_indicator), in the room before the status text.
indicator_glyphs:
    db indicator_middle, indicator_at_top, indicator_at_end, indicator_at_end
%if at_top != 2 || at_end != 4
  %error indicator_glyphs expects at_top = 2 and at_end = 4
%endif
