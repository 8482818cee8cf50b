; colours.asm: the graphics controller set up for drawing cells in one
; colour per write, the latches loaded from the 16 solid colour bytes that
; start-up writes off screen. The room left before the status text holds the
; status line's label table.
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
    mov ah, al
    mov cl, 4
    shr al, cl                  ; background
    xor ah, al
    not ah                      ; planes of equal foreground and background
    mov bx, colour_bytes
    es xlatb                    ; the read loads the latches
    mov al, gc_enable_set_reset
    mov dx, gc_index
    out dx, ax
    ret

; The label colour bytes of key_mask bits 0 to 6, then of F7 and Esc, Tab
; and Enter, as status text offsets (update_labels), in the room before the
; status text.
key_labels:
    db label_up - status_text, label_page_up - status_text
    db label_home - status_text, label_down - status_text
    db label_page_down - status_text, label_end - status_text
    db label_help - status_text, label_always - status_text
    db label_tab - status_text, label_enter - status_text
key_labels_end:
