; draw.asm: reading the token stream and putting it on the screen: cells,
; rows, pictures, the one-row scroll and the window scan.
cpu 8086

; normalise: turns DS:SI into the same place with SI below 16.
;   in/out: DS:SI
;   changes: AX
normalise:
    push cx
    mov ax, si
    mov cl, 4
    shr ax, cl
    mov cx, ds
    add ax, cx
    mov ds, ax
    and si, 15
    pop cx
    ret

; walk_normalise: normalises DS:SI and sets walk_limit, the offset in the new
; segment at which the walk reaches document_end, so that no walk runs past
; the document whatever its bytes are.
;   in/out: DS:SI
;   out: CF set when DS:SI lies behind document_end (walk_limit = 0 then)
walk_normalise:
    push ax
    call normalise
    push cx
    mov ax, [cs:document_end + 2]
    mov cx, ds
    sub ax, cx                  ; paragraphs from DS to the end token
    jb .behind
    cmp ax, segment_paragraphs
    jae .out_of_reach           ; CF clear
    mov cl, 4
    shl ax, cl
    add ax, [cs:document_end]
    cmp ax, si
    jae .set                    ; CF clear
.behind:
    xor ax, ax
    stc
    jmp short .set
.out_of_reach:
    mov ax, no_walk_limit
.set:
    mov [cs:walk_limit], ax
    pop cx
    pop ax
    ret

; start_walk: prepares a walk from DS:SI. A walk that starts behind the
; document (the document's own status line) has no limit.
;   in/out: DS:SI
start_walk:
    call walk_normalise
    jnc .done
    dec word [cs:walk_limit]    ; 0 to no_walk_limit
.done:
    ret

; walk_cells: steps over the font characters and glyph references from DS:SI,
; adding their columns to DI, and reads the item behind them. The cells of a
; line take at most 160 bytes, so the offset checks of read_item at every
; other item keep the walk inside the document and its segment.
;   out: as read_item, for an item that is no cell; DI += the columns passed
walk_cells:
    lodsb
    cmp al, first_font_code
    jb .other
    inc di
    cmp al, first_glyph_code
    jb walk_cells
    inc si
    inc di
    jmp short walk_cells
.other:
    dec si
    ; on into read_item

; read_item: reads the item at DS:SI and steps over it. The end token, and
; any place at or behind the document's end, reads as 0x00 0x00 and is not
; stepped over.
;   in:  DS:SI = item
;   out: AL = first byte, AH = second byte of a two-byte item; AX = 0 only
;        for the end token; DS:SI = next item
read_item:
    cmp si, [cs:walk_limit]
    jae .end
    lodsb
    cmp al, first_font_code
    jb .two_bytes
    cmp al, first_glyph_code
    jb .stepped
.two_bytes:
    mov ah, [si]
    inc si
    test ax, ax
    jnz .stepped
    dec si
    dec si
.done:
    ret
.stepped:
    test si, si
    jns .done
    jmp short walk_normalise
.end:
    xor ax, ax
    ret

; cell_if_room: draw_cell while the row has room; cells past column 79 are
; left out.
cell_if_room:
    cmp di, [cs:cell_row_end]
    jb draw_cell
    ret

; draw_cell: draws one cell in the colour that set_colour prepared: each of
; its row_height pixel rows is written once, a set bit of the row's pattern
; giving the foreground, a clear one the background. The gap rows below a
; font glyph repeat its last row; underline and overline are solid rows.
;   in:  DS:SI = 16 glyph rows, ES:DI = the cell's top byte in video memory,
;        BP = columns - 1 (begin_rows), DL = 0 for a half of a glyph
;        reference, else a font glyph
;   out: DI = next cell, SI past the glyph rows
;   changes: AX, CX
draw_cell:
    mov ah, [cs:draw_style]
    push di
    lodsb
    test ah, style_overline
    jz .first_row
    mov al, 0xFF
.first_row:
    stosb
%rep 14
    add di, bp
    movsb
%endrep
    add di, bp
    lodsb
    stosb
    test dl, dl
    jnz .gap                    ; AL = glyph row 15, repeated through the gap
    mov al, 0
.gap:
    mov cx, [cs:row_height]
    sub cx, 17                  ; the gap rows but the last (rows are 18 or more)
.gap_row:
    add di, bp
    stosb
    loop .gap_row
    test ah, style_underline
    jz .last_row
    mov al, 0xFF                ; the last row is the underline
.last_row:
    add di, bp
    stosb
    pop di
    inc di
    ret

; fill_blank: draws CX blank cells from ES:DI, a run of each pixel row at a
; time: background, with the underline and overline of draw_style.
;   changes: AX, BX, CX, DX, DI
fill_blank:
    push bp
    mov bx, cx
    mov bp, columns
    sub bp, cx                  ; from the end of one run to the next row
    mov dx, [cs:row_height]
    dec dx
    dec dx                      ; rows between the first and the last
    mov ah, [cs:draw_style]
    mov al, ah
    shr al, 1
    shr al, 1                   ; CF = style_overline
    sbb al, al
    rep stosb
    add di, bp
    mov al, 0
.row:
    mov cx, bx
    rep stosb
    add di, bp
    dec dx
    jnz .row
    mov al, ah
    shr al, 1                   ; CF = style_underline
    sbb al, al
    mov cx, bx
    rep stosb
    pop bp
    ret

; begin_rows: prepares the drawing of text rows from screen row AX:
; row_bytes and cell_row, ES = video memory, the XOR function and
; BP = columns - 1 for draw_cell; the colour is the caller's to set.
;   changes: AX, BX, DX, BP, ES
begin_rows:
    mov bp, columns - 1
    xchg ax, bx
    mov ax, columns
    mul word [cs:row_height]
    mov [cs:row_bytes], ax
    mul bx
    mov [cs:cell_row], ax
    mov ax, video_segment
    mov es, ax
    mov dx, gc_index
    mov ax, gc_xor
    out dx, ax
    ret

; draw_title: draws the title line on screen row 0 from document_start.
;   in:  DS = CS
draw_title:
    mov si, image_size          ; document_start, DS = CS
    xor ax, ax
    ; on into draw_line

; draw_lines: draws text rows of a token stream, each row over all 80
; columns; the end token ends every row from there on. While link_pair
; names two links, only their cells are drawn: the row's cells up to a link
; token of either are stepped over at once (item_reader walk_cells), that
; token opens link_gate (and item_reader read_item), the colour token that
; ends the link closes it and ends the row (the highlight token behind a
; selected link's token does not); no blanks are drawn. link_gate is 0 at the
; start.
;   in:  AX = first screen row, CX = row count, DS:SI = stream
;   out: at_end, key_mask, draw_colour and draw_style as the tokens set them;
;        DS = CS
;   changes: AX, BX, CX, DX, SI, DI, BP, ES
draw_line:                      ; one row
    mov cx, 1
draw_lines:
    push cx
    call begin_rows
    call set_colour             ; draw_colour
    call start_walk
    pop cx
.row:
    push cx
.draw_row:
    mov di, [cs:cell_row]
    lea ax, [di + columns]
    mov [cs:cell_row_end], ax
    jmp short .item
.glyph:
    mov dl, 0                   ; no font glyph
    sub al, first_glyph_code
    xchg al, ah                 ; AX = glyph index
    shl ax, 1                   ; 32 bytes = 2 paragraphs per glyph
    add ax, [cs:glyph_block + 2]
    push ds
    push si
    mov ds, ax
    mov si, [cs:glyph_block]
    call cell_if_room           ; the left half
    jmp short .cell             ; the right half
.font_cell:                     ; glyph AL of the viewer's 8x16 font
    mov dl, al                  ; not 0
    push ds
    push si
    mov ah, 16
    mul ah
    add ax, font - first_font_code * 16
    xchg ax, si
    push cs
    pop ds
.cell:
    call cell_if_room
    pop si
    pop ds
.item:
    call [cs:item_reader]
    cmp al, first_glyph_code
    jae .glyph
    cmp al, first_font_code
    jae .font_cell
    cmp al, token_line_end
    je .finish
    cmp al, token_colour
    je .colour
    cmp al, token_key_mask
    je .key_mask
    cmp al, token_link
    je .link
    test al, al
    jz .style
    sub al, token_skip
    jz .skip                    ; AL = 0
    jmp .item                   ; pictures, anchors, unused codes
.style:
    test ah, ah
    jz .end_token
    cmp ah, 0x1F
    ja .item                    ; hot-key marks and topic anchors
    mov [cs:draw_style], ah
    jmp .item
.colour:
    shr byte [cs:link_gate], 1  ; a pending highlight, else the link's end
    jnz .colour_set
    jc .finish                  ; the link drawn has ended: so has its row
.colour_set:
    mov [cs:draw_colour], ah
    call set_colour
    jmp .item
.key_mask:
    mov [cs:key_mask], ah
    jmp .item
.link:
    mov al, 3                   ; open, the highlight token still to come
    cmp ah, [cs:selected_link]
    je .gate
    inc si                      ; not selected: the highlight token is skipped
    inc si
    mov al, 1
.gate:
    cmp ah, [cs:link_pair]
    je .open
    cmp ah, [cs:link_pair + 1]
    jne .item
.open:
    mov [cs:link_gate], al
    mov byte [cs:item_reader], (read_item - image_start) & 0xFF
    jmp .item
.skip:                          ; AL = 0, AH = columns
    pop cx
    push cx
    dec cx                      ; the rows below this one
    and cl, [cs:view_flags + 1] ; none unless scrolled under the help box
    jnz .skip_copy
    xchg al, ah
    add di, ax
    jmp .item
.end_token:
    or byte [cs:view_flags], at_end
.finish:
    cmp byte [cs:link_pair + 1], 0
    jne .row_done               ; only the links are drawn: no blanks
    mov cx, [cs:cell_row_end]
    sub cx, di
    jbe .row_done
    call fill_blank             ; the columns left, as blanks (font glyph 0x20)
.row_done:
    mov ax, [cs:row_bytes]
    add [cs:cell_row], ax
    pop cx
    loop .next_row
.end_rows:                      ; the graphics controller back to its defaults
    mov dx, gc_index
    mov ax, gc_replace
    out dx, ax
    mov al, gc_set_reset_off    ; AH = 0 from gc_replace
    out dx, ax
    push cs
    pop ds
    ret
.next_row:
    jmp .row
; The skipped cells take what the scroll left there, the row below's: each
; byte's latches loaded from below and written back XORed with 0. A skip token
; is never 0 and never reaches past column 79.
.skip_copy:
    mov cl, ah                  ; CX = columns (CH = 0)
    mov bx, [cs:row_bytes]
.copy_column:
    lea dx, [bx + di]
.copy_byte:
    cmp al, [es:bx + di]
    stosb
    add di, bp
    cmp di, dx
    jb .copy_byte
    sub di, bx
    inc di
    loop .copy_column
    call set_colour             ; the latches back on the background
    jmp .item

; write_run: the run BH (pixel mask) in colour CH, one masked write of the
; byte at ES:DI (its read loads the latches), its pixels outside CL left
; out; BH = 0 after.
;   in:  DX = gc_index + 1 with the bit mask indexed, write mode 2
;   changes: BH, CH
write_run:
    and bh, cl
    jz .done
    xchg al, bh
    out dx, al
    xchg al, bh
    xchg [es:di], ch
    mov bh, 0
.done:
    ret

; draw_picture: draws picture AL with its bottom on text row BL and its left
; edge at column BP, upwards, inside the dirty rows and below the clip line,
; cut at the right screen edge, its pixel rows picture_pitch bytes apart in
; video memory; each run of equal pixels within a byte is one write, a byte
; of one colour found at once.
;   in:  AL = picture number, BL = text row, BP = column, clip_line, dirty rows
;   changes: AX, BX, CX, DX, SI, DI, BP, DS, ES
draw_picture:
    cmp al, [cs:picture_count]
    jae .quit
    cmp bp, columns
    jae .quit
    mov ah, 0
    shl ax, 1
    shl ax, 1
    lds si, [cs:picture_table]
    add si, ax
    lds si, [si]
    lodsw                       ; width
    mov cx, ax
    add ax, 1
    rcr ax, 1
    mov [cs:picture_stride], ax
    mov ax, columns
    sub ax, bp
    mov dl, 8
    mul dl                      ; room to the right screen edge, in pixels
    cmp cx, ax
    jbe .width_known
    xchg ax, cx
.width_known:
    mov [cs:picture_width], cx
    test cx, cx
    jnz .has_width
.quit:
    ret
.has_width:
    lodsw                       ; height
    xchg ax, cx
    mov al, bl
    sub al, [cs:dirty_last_row]
    jbe .bottom_known
    cbw                         ; rows below the dirty rows are left out
    mul word [cs:row_height]
    sub cx, ax
    jbe .quit
    push cx
    xchg ax, cx
.skip_row:
    add si, [cs:picture_stride]
    call normalise
    loop .skip_row
    pop cx
    mov bl, [cs:dirty_last_row]
.bottom_known:
    mov al, bl
    cbw
    inc ax
    mul word [cs:row_height]
    dec ax                      ; bottom pixel row
    mov dx, ax
    sub dx, [cs:clip_line]
    jle .quit
    cmp cx, dx
    jbe .rows_known
    mov cx, dx
.rows_known:
    jcxz .quit
    mov [cs:picture_rows], cx
    mul word [cs:picture_pitch]
    add ax, bp
    xchg ax, di                 ; ES = video memory already
    mov dx, gc_index
    mov ax, gc_write_mode_2
    out dx, ax
    mov al, gc_bit_mask
    out dx, al
    inc dx                      ; DX = the bit mask, for write_run
.row:
    push si
    push di
    mov bp, [cs:picture_width]
    mov bx, 0x0080              ; no run yet, the byte's left pixel
    mov cl, 0xFF                ; a whole byte: all its pixels drawn
    jmp short .byte
.partial:                       ; the row's last BP pixels, fewer than 8
    mov ax, 0xFF00
    mov cx, bp
    shr ax, cl
    mov cl, al                  ; the byte's left BP pixels
; Two pixels: each extends the run BH in colour CH by its bit BL, or ends it
; (write_run) and starts its own; the byte's last pixel ends the run too.
; With no run (BH = 0) CH may hold anything. The byte's pixels right of the
; row's end are walked too but never written (CL).
.pair:
    lodsb
    aam 16                      ; AH = the left pixel, AL = the right one
    cmp ah, ch
    je .left_run                ; also when there is no run: then BH = 0
    call write_run
    mov ch, ah
.left_run:
    or bh, bl
    shr bl, 1                   ; never the byte's last pixel
    cmp al, ch
    je .right_run
    call write_run
    mov ch, al
.right_run:
    or bh, bl
    ror bl, 1                   ; CF: the byte's last pixel
    jnc .pair
    call write_run
    inc di
    sub bp, 8
    jbe .row_done
.byte:                          ; at a byte's left pixel: 8 of one colour?
    cmp bp, 8
    jb .partial
    mov ax, [si]
    cmp ax, [si + 2]
    jne .pair
    cmp al, ah
    jne .pair
    aam 17                      ; AH = the colour when AL = 0x11 * colour
    jnz .pair
    mov al, 0xFF
    out dx, al
    mov al, ah
    stosb                       ; the whole byte in one write: no latch shows
    add si, 4
    sub bp, 8
    ja .byte
.row_done:
    pop di
    pop si
    sub di, [cs:picture_pitch]
    add si, [cs:picture_stride]
    call normalise
    dec word [cs:picture_rows]
    jnz .row
    dec dx                      ; gc_index
    mov ax, gc_write_mode_0
    out dx, ax
    mov ax, gc_all_pixels
    out dx, ax
    ret

; scroll_window: moves the window's contents by one text row, copying video
; memory through the latches; the row that comes free is left to the caller.
; Under the help box the key handler that calls it returns at once: the main
; loop draws the whole window, over the row too, but not over the columns
; that skip tokens leave, which keep what the scroll moved there. Down leaves
; its scroll to that drawing (scrolled_under_help): the skipped columns take
; the row below's pixels there, the only ones of the scroll that show. Up
; scrolls only when the scan of the window before it met a skip token
; (window_skips): the rows it moves down are that window's.
;   in:  AL = 0: contents up (Down key), 1: contents down (Up key); DS = CS
;   out: AH = 0
;   changes: AX, BX, CX, DX, SI, DI, ES
scroll_window:
    test byte [view_flags], help_shown
    jz .scroll
    pop dx                      ; back to the handler's caller
    dec al                      ; Down: 0xFF, scrolled_under_help; Up: 0
    mov [view_flags + 1], al
    jnz .done
    test byte [view_flags], window_skips
    jz .done                    ; no skipped column shows the scroll
    inc ax                      ; Up
.scroll:
    xchg ax, bx
    mov ax, columns
    mul word [row_height]
    mov di, ax                  ; row 1
    mov cx, [window_rows]
    dec cx
    mul cx
    xchg ax, cx                 ; bytes of window_rows - 1 text rows
    mov si, di
    shl si, 1                   ; row 2
    test bl, bl
    jz .copy
    xchg si, di                 ; contents down: last byte first
    add si, cx
    dec si
    add di, cx
    dec di
    std
.copy:
    call latch_copies
    rep movsb
    cld
    mov ah, gc_write_mode_0 >> 8 ; AL = 5 from gc_write_mode_1
    out dx, ax
    push cs
    pop ds
.done:
    ret

; latch_copies: DS = ES = video memory and write mode 1: each byte written
; takes the four planes of the latches, that the read before it loaded.
;   out: DX = gc_index, AX = gc_write_mode_1
latch_copies:
    mov ax, video_segment
    mov ds, ax
    mov es, ax
    mov dx, gc_index
    mov ax, gc_write_mode_1
    out dx, ax
    ret

; scan_window: walks the window's lines from window_top: draws the pictures
; that reach into the dirty rows (also from lines below the window), collects
; the link range, the row of each link and where that row starts (link_starts,
; link_rows) and the key mask of the window's rows, and sets at_end when the
; end token lies in the window and window_skips when a skip token lies in a
; row walked.
;   changes: AX, BX, CX, DX, SI, DI, BP, DS, ES
scan_window:
    and byte [view_flags], ~(rescan_due | at_end | window_skips) & 0xFF
    mov al, [dirty_first_row]
    cbw                         ; rows lie below 0x80
    mul word [row_height]
    dec ax
    mov [clip_line], ax         ; the last pixel row above the dirty rows
    mov bx, scan_row_limit << 8 ; BL = text row, BH = the last row to walk
    cmp word [picture_count], 1
    ja .walk
    mov bh, [window_rows]       ; no pictures: none from below reaches up
.walk:
    mov cx, 0x00FF              ; CL = first link, CH = last link: none yet
    mov ax, video_segment       ; ES: the link table off screen
    mov es, ax
    lds si, [window_top]
    call start_walk
    jmp short .line_end         ; on to row 1
.end_token:
    cmp bl, [cs:window_rows]
    ja .done
    or byte [cs:view_flags], at_end
.done:
    mov [cs:first_link], cx     ; first_link, then last_link
    ret
.line_end:
    inc bx
    cmp bl, bh
    ja .done
    mov dx, si                  ; DS:DX = the row's start, BP its segment
    mov bp, ds
    xor di, di                  ; DI = the column
.item:
    call walk_cells
    test ax, ax
    jz .end_token
    cmp al, token_line_end
    je .line_end
    cmp al, token_picture
    je .picture
    sub al, token_skip
    je .skip                    ; AL = 0
    cmp bl, [cs:window_rows]
    ja .item
    cmp al, token_key_mask - token_skip
    je .key_mask
    cmp al, token_link - token_skip
    jne .item
    cmp ah, cl
    jae .not_first
    mov cl, ah
    mov [cs:first_link_row], bl
.not_first:
    cmp ah, ch
    jbe .link_start
    mov ch, ah
    mov [cs:last_link_row], bl
.link_start:                    ; link AH: its row and where that starts
    mov al, ah
    mov ah, 0
    shl ax, 1
    shl ax, 1
    xchg ax, bx                 ; BX = 4 * link, AL = row
    mov [es:bx + link_starts], dx
    mov [es:bx + link_starts + 2], bp
    mov [es:bx + link_rows], al
    xchg ax, bx
    jmp short .item
.key_mask:
    mov [cs:key_mask], ah
.next:
    jmp short .item
.skip:                          ; AL = 0, AH = columns
    or byte [cs:view_flags], window_skips
    xchg al, ah
    add di, ax
    jmp short .item
.picture:
    cmp bl, [cs:dirty_first_row]
    jb .next
    push bx
    push cx
    push dx
    push si
    push di
    push bp
    push ds
    mov bp, di
    mov al, ah
    call draw_picture
    pop ds
    pop bp
    pop di
    pop si
    pop dx
    pop cx
    pop bx
    jmp short .next
