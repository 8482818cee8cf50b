; help_status.asm: the help box (F1) and the run-time parts of the built-in
; status line: scroll indicator, label colours and clock.
cpu 8086

; show_help: the F1 key: draws the help box over the window, in 18-pixel
; rows whatever the document's line height, and copies its picture from
; where start-up drew it off screen.
;   changes: every register but SS:SP
show_help:
    mov ax, key_help << 8 | help_shown
    call check_key
    push word [row_height]
    mov byte [row_height], help_row_height ; the high byte is 0
    or byte [view_flags], help_shown | help_fresh
    mov ax, [window_rows]
    sub ax, help_lines
    jae .centre
    xor ax, ax                  ; a window of fewer rows: the box from row 0
.centre:
    shr ax, 1
    mov [help_row], al
    mov si, help_page           ; DS = CS
    mov cx, help_lines
    call draw_lines             ; CX = 0
    pop word [row_height]
    mov di, [cell_row]          ; the row below the box, then the panel's first
    sub di, (help_lines - 1) * columns * help_row_height - help_picture_column
    mov si, help_store
    call latch_copies
.picture_row:
    mov cl, help_store_pitch
    rep movsb
    add di, columns - help_store_pitch
    test si, si
    jnz .picture_row            ; up to the end of video memory
    mov ah, gc_write_mode_0 >> 8 ; AL = 5 from gc_write_mode_1
    out dx, ax
    ret

; draw_status: the status line with its scroll indicator (up-down arrow, or
; the triangle pointing down at the top, up at the end), whole at its first
; drawing after a key, its labels lit first (they and the indicator's glyph
; may have changed), else only the cells that the tick changed: the scroll
; indicator (and the blank before it when the style draws lines under or
; over it) and the clock's changed digits. A document's own status line does
; not change.
;   changes: AX, BX, CX, DX, SI, DI, BP, ES; DS = CS after
draw_status:
    mov al, [view_flags]
    mov dl, al
    dec ax                      ; status_due off: it is set
    or al, status_drawn
    xchg al, [view_flags]       ; AL = the flags before: the scroll indicator
    and al, at_top | at_end     ; by at_top and at_end
    shr al, 1
    mov bx, indicator_glyphs
    xlatb
    mov [status_indicator], al
    mov ax, [window_rows]
    inc ax
    test dl, status_drawn
    jnz .tick
    push ax
    call update_labels          ; labels show only where the line is drawn
    pop ax
    lds si, [status_line]
    jmp draw_line
.tick:
    cmp byte [status_line + 1], (status_text - image_start) >> 8
    jne status_cells.done       ; a document's own, at an offset below 16
    call begin_rows
    mov al, [status_rest_style]
    mov [draw_style], al
    mov si, status_indicator
    mov di, status_indicator_column
    mov bh, 1                   ; the indicator
    test al, style_underline | style_overline
    jz .indicator
    mov bh, 3                   ; and the blank before it
.indicator:
    mov al, [status_indicator_colour]
    call status_cells
    mov si, status_clock + 7
    mov di, status_clock_column + 7
    mov bh, [clock_changes]
    mov al, [clock_colour]
    call status_cells
    jmp draw_lines.end_rows

; status_cells: draws in colour AL the font cells of the status text whose
; bits are set in BH: bit 0 the cell at SI, in column DI of the status row
; that begin_rows prepared, bit 1 the cell before it, and so on.
;   changes: AX, BX, CX, DX, SI, DI
status_cells:
    mov [draw_colour], al
    push bx
    call set_colour
    pop bx
    add di, [cell_row]
.cell:
    shr bh, 1
    jnc .next                   ; a cell that stays
    push si
    mov al, [si]
    mov ah, 16
    mul ah
    add ax, font - first_font_code * 16
    xchg ax, si
    call draw_cell              ; DL = gc_index: a font glyph
    pop si
    dec di                      ; back from the next cell
.next:                          ; on to the cell before
    dec si
    dec di
    test bh, bh
    jnz .cell
.done:
    ret

; update_labels: lights each key label whose key works (label_highlight)
; and dims the others (label_colour): the keys of key_mask bits 0 to 6, F7
; and Esc always, Tab when the window holds a link, Enter when the selection
; is one of the window's links.
;   changes: AX, BX, CX, DX, SI, DI
update_labels:
    mov bx, [first_link]        ; BL = first_link, BH = last_link
    mov ax, [key_mask]          ; AL = key_mask, AH = selected_link
    cmp ah, bl
    cmc
    jnc .enter                  ; before the first link: Enter unlit
    cmp bh, ah
    cmc                         ; CF = not behind the last link
.enter:
    rcl ah, 1                   ; Enter, bit 9 of DI
    cmp bh, 1
    cmc                         ; CF = a link in the window
    rcl ah, 1                   ; Tab, bit 8
    or al, 0x80                 ; F7 and Esc, bit 7
    xchg ax, di
    mov dx, [label_colour]      ; DL = label_colour, DH = label_highlight
    mov si, key_labels
    mov cx, key_labels_end - key_labels
    mov bh, 0
.key:
    lodsb
    mov bl, al
    mov al, dl
    shr di, 1
    jnc .store
    mov al, dh
.store:
    mov [status_text + bx], al
    loop .key
    ret


; clock_tick: when the seconds have changed: writes the time into the status
; text (a blank for a leading zero of the hours), the hours and minutes only
; when they have changed too, notes in clock_changes the cells whose
; character changed (bit 0 the last), flips the indicator's brightness and
; makes the status line due.
;   in:  CH = hours, CL = minutes, DH = seconds, all BCD
;   changes: AX, BX, CX, DI, ES
clock_tick:
    cmp dh, [last_seconds]
    je .done
    mov [last_seconds], dh
    or byte [view_flags], status_due
    xor byte [status_indicator_colour], indicator_blink_bit
    push cs
    pop es
    std                         ; the cells from the right
    mov di, status_clock + 7
    mov bx, 1                   ; BL = the bit of the cell at DI, BH = cells changed
    mov al, dh
    call put_bcd
    cmp cx, [last_hours]
    je .noted
    mov [last_hours], cx
    ; DI = status_clock + 4: the blank of a leading zero compares as the zero
    or byte [di - 4], '0' ^ ' '
    mov al, cl
    call put_bcd
    mov al, ch
    call put_bcd
    cmp byte [di + 2], '0'      ; DI = status_clock - 2
    jne .noted
    mov byte [di + 2], ' '
.noted:
    cld
    mov [clock_changes], bh     ; drawn before the next reading
.done:
    ret
