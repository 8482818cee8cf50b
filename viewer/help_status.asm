; help_status.asm: the help box (F1) and the run-time parts of the built-in
; status line: scroll indicator, label colours and clock.
cpu 8086

; show_help: the F1 key: draws the help box over the window, in 18-pixel
; rows whatever the document's line height, and its picture.
;   changes: every register but SS:SP
show_help:
    mov ax, key_help << 8 | help_shown
    call check_key
    push word [row_height]
    mov word [row_height], help_row_height
    or byte [view_flags], help_shown | help_fresh
    mov ax, [window_rows]
    sub ax, help_lines
    jae .centre
    xor ax, ax                  ; a window of fewer rows: the box from row 0
.centre:
    shr ax, 1
    mov [help_row], al
    lds si, [help_page_pointer]
    mov cx, help_lines
    call draw_lines
    mov al, [help_row]
    inc ax
    mov ah, al
    add ah, 2
    mov [dirty_first_row], ax   ; the three rows of the panel
    mov bl, ah
    call set_clip_line
    mov bp, help_picture_column
    mov al, 0
    call draw_picture
    pop word [cs:row_height]
    ret

; draw_status: the status line, whole at its first drawing after a key (the
; labels and the indicator's glyph may have changed), else only the cells
; that a tick changes: those of the scroll indicator's and the clock's
; colour tokens.
;   changes: AX, BX, CX, DX, SI, DI, BP, ES; DS = CS after
draw_status:
    call set_indicator
    mov ax, [window_rows]
    inc ax
    mov cx, 1
    lds si, [status_line]
    test byte [cs:view_flags], status_drawn
    jz .whole
    mov word [cs:link_gate], status_cells_gate
    mov bx, 0xFF00              ; no link matches; no blanks
    jmp gated_lines
.whole:
    or byte [cs:view_flags], status_drawn
    jmp draw_lines

; update_labels: lights each key label whose key works (label_highlight)
; and dims the others (label_colour).
;   changes: AX, BX, CX, DX, SI
update_labels:
    mov dx, [label_colour]      ; DL = label_colour, DH = label_highlight
    mov ah, [key_mask]
    mov si, key_labels
    mov cx, key_labels_end - key_labels
    mov bh, 0
.key:
    lodsb
    mov bl, al
    mov al, dl
    shr ah, 1
    jnc .store
    mov al, dh
.store:
    mov [status_text + bx], al
    loop .key
    mov [label_always], dh
    mov al, dl                  ; Tab
    mov ah, dl                  ; Enter
    mov bl, [last_link]
    test bl, bl
    jz .links
    mov al, dh
    mov bh, [selected_link]
    cmp bh, [first_link]
    jb .links
    cmp bh, bl
    ja .links
    mov ah, dh
.links:
    mov [label_tab], al
    mov [label_enter], ah
    ret


; clock_tick: when the seconds have changed: writes the time into the status
; text (a blank for a leading zero of the hours), flips the indicator's
; brightness and makes the status line due.
;   in:  CH = hours, CL = minutes, DH = seconds, all BCD
;   changes: AX, DI, ES
clock_tick:
    cmp dh, [last_seconds]
    je .done
    mov [last_seconds], dh
    push cs
    pop es
    mov di, status_clock
    mov al, ch
    call put_bcd
    mov al, cl
    call put_bcd
    mov al, dh
    call put_bcd
    or byte [view_flags], status_due
    xor byte [status_indicator_colour], indicator_blink_bit
    cmp byte [status_clock], '0'
    jne .done
    mov byte [status_clock], ' '
.done:
    ret

; put_bcd: writes the BCD byte AL as two digits at ES:DI and steps over
; them and the colon behind them.
;   changes: AX, DI
put_bcd:
    push cx
    mov ah, al
    and ah, 0x0F
    mov cl, 4
    shr al, cl
    add ax, '00'
    stosw
    inc di
    pop cx
    ret
