; navigation.asm: moving the window: the scrolling keys, the link keys,
; following a link, going back, hot keys, and the walks they use.
; The key handlers take nothing (hot_key the character in AL), give nothing
; back and may change every register but SS:SP; the main loop sets DS = CS
; again after each.
cpu 8086

; set_top: makes DS:SI the window's first byte, normalised and not before
; body_start; at_top tells whether it stands at body_start.
;   in:  DS:SI
;   out: window_top, at_top; DS = CS
;   changes: AX, SI, ES
set_top:
    call normalise
    mov ax, ds
    push cs
    pop ds
    and byte [view_flags], ~at_top & 0xFF
    cmp ax, [body_start + 2]
    jne .compared
    cmp si, [body_start]
.compared:
    ja .store
    les si, [body_start]
    mov ax, es
    or byte [view_flags], at_top
.store:
    mov [window_top], si
    mov [window_top + 2], ax
    ret

; lines_back: moves window_top to the start of the line CX lines earlier, or
; to body_start.
;   changes: AX, CX, SI, DI, ES; DS = CS after
lines_back:
    lds si, [window_top]
lines_back_from:                ; from DS:SI instead
.line:
    cmp word [si], 0
    je .previous                ; the end token stands for the last line end
    call line_end_back          ; the end of the line before this one
    jc .done
.previous:
    call step_back
    call line_end_back          ; the end of the line before that
    jc .done
    inc si
    inc si
    loop .line
.done:
    jmp set_top

; skip_lines: moves DS:SI past CX line ends, or onto the end token. The
; pair 0x0A 0x09 occurs in a document only as a line end, so the walk
; searches for its first byte with a string search, up to the walk limit.
;   changes: AX, CX, DX, SI, DI, DS, ES
skip_lines:
    call start_walk
    jcxz .done
    mov dx, cx
.search:
    mov cx, [cs:walk_limit]
    sub cx, si
    jbe .end                    ; on the end token
    push ds
    pop es
    mov di, si
    mov al, token_line_end
    repne scasb
    mov si, di
    jne .renormalise            ; the limit reached: the end, or the next segment
    cmp byte [si], 0x09
    jne .search
    inc si
    dec dx
    jz .end
.renormalise:
    call walk_normalise
    jmp .search
.end:
.done:
    ret

; lines_forward: moves window_top past CX line ends, or onto the end token.
;   changes: AX, CX, DX, SI, DI, ES; DS = CS after
lines_forward:
    lds si, [window_top]
    call skip_lines
    jmp set_top

; step_back: moves DS:SI one byte back. When SI runs low, DS goes down by up
; to 0x800 paragraphs, never below body_start's segment; at offset 0 of that
; segment the place is at or before body_start and stays.
;   changes: AX, SI, DS
step_back:
    cmp si, 16
    jae .back
    call lower_segment
    test si, si
    jz .done
.back:
    dec si
.done:
    ret

; lower_segment: the same place DS:SI with DS lowered by up to 0x800
; paragraphs, not below body_start's segment.
;   changes: AX, SI, DS
lower_segment:
    push cx
    mov cx, ds
    mov ax, cx
    sub ax, back_step_paragraphs
    jb .floor
    cmp ax, [cs:body_start + 2]
    jae .move
.floor:
    mov ax, [cs:body_start + 2]
.move:
    mov ds, ax
    sub cx, ax
    xchg ax, cx
    mov cl, 4
    shl ax, cl
    add si, ax
    pop cx
    ret

; line_end_back: searches backwards from DS:SI, that byte included, for the
; byte 0x0A followed by 0x09, without bound but not before body_start: a
; string search for 0x0A over the bytes of the segment that lie above
; body_start (or above offset 15), then the segment lowered.
;   out: CF clear: DS:SI on the 0x0A; CF set: DS:SI = body_start
;   changes: AX, SI, DI, DS, ES
line_end_back:
    push cx
.segment:
    mov cx, si
    mov ax, ds
    cmp ax, [cs:body_start + 2]
    jne .above_body
    sub cx, [cs:body_start]     ; bytes above body_start
    ja .search
    lds si, [cs:body_start]
    stc
    jmp short .found
.above_body:
    sub cx, 15                  ; bytes at offsets 16 and up
    ja .search
    call lower_segment
    jmp .segment
.search:
    push ds
    pop es
    mov di, si
    mov al, token_line_end
    std
    repne scasb
    cld
    mov si, di                  ; the byte below the last one compared
    jne .segment
    cmp byte [si + 2], 0x09
    jne .segment                ; equal: CF clear
    inc si
.found:
    pop cx
    ret

; link_row: draws the cells of link AL when it is in the window: its row is
; walked from the start to the link's end.
;   changes: AX, BX, CX, DX, SI, DI, BP, ES; DS = CS after
link_row:
    cmp al, [first_link]
    jb link_range.done
    cmp al, [last_link]
    ja link_range.done
    mov ah, al
    mov [link_pair], ax         ; this link only
    mov byte [item_reader], (walk_cells - image_start) & 0xFF ; up to its token
    mov ah, 0
    shl ax, 1
    shl ax, 1
    xchg ax, di
    mov ax, video_segment
    mov es, ax
    mov al, [es:di + link_rows]
    cbw
    lds si, [es:di + link_starts]
    jmp draw_line

; link_range: AL = last_link, AH = selected_link, BL = first_link; makes the
; key handler that calls it return at once when the window holds no link.
;   out: CF set: the selection is not one of the window's links
link_range:
    mov bx, [first_link]        ; BL = first_link, BH = last_link
    mov ax, [key_mask]          ; AH = selected_link
    mov al, bh
    test al, al
    jz .none
    cmp ah, bl
    jb .done
    cmp al, ah
.done:
    ret
.none:
    pop dx                      ; back to the handler's caller
    ret

; next_link: the Tab key: selects the next link of the window, wrapping
; round to the first.
next_link:
    call link_range
    jc .first
    inc ah
    cmp ah, al
    jbe select_link
.first:
    mov ah, bl
    jmp short select_link

; previous_link: the Shift+Tab key: selects the previous link of the
; window, wrapping round to the last.
previous_link:
    call link_range
    jc .last
    dec ah
    cmp ah, bl
    jae select_link
.last:
    mov ah, al
    ; on into select_link

; select_link: makes AH the selected link; Ctrl+Enter will come back here.
; Only the cells of the old and the new selection are drawn again, in the
; rows that the scan found them in; where pictures may cover them, the scan
; draws the pictures of the rows from the first link to the last again.
; With the help box up the whole window is redrawn instead.
select_link:
    mov al, ah
    xchg al, [selected_link]    ; AL = the old selection
    test byte [view_flags], help_shown
    jnz redraw_window
    push word [key_mask]        ; kept as the scan found it
    mov si, window_top
    mov di, return_point
    push cs
    pop es
    movsw
    movsw
    push ax
    call link_row               ; the old selection
    pop ax
    mov al, ah
    call link_row               ; the new one
    pop word [key_mask]
    mov byte [item_reader], (read_item - image_start) & 0xFF
    mov [link_pair], cx         ; CX = 0: draw_lines draws whole rows again
    mov [link_gate], cl         ; closed, also behind a link that ran to its line end
    cmp word [picture_count], 1
    jbe hot_key.done
    mov ax, [first_link_row]
    jmp mark_dirty

; hot_key: every key outside the key table: when the window holds the
; hot-key mark of its character, shows the window from the topic anchor.
;   in:  AL = character
hot_key:
    cmp al, 'A'
    jb .search
    cmp al, 'Z'
    ja .search
    or al, 0x20
.search:
    mov ah, al
    mov al, token_end_or_style
    mov cx, [window_rows]
    lds si, [window_top]
    call find_token
    jc .done
    xchg ax, dx                 ; the mark, kept by find_token
    or ah, topic_anchor_bit
    ; on into find_anchor

; find_anchor: shows the window from just after the first token AX of the
; body, when there is one.
find_anchor:
    lds si, [cs:body_start]
    mov cx, whole_document
    call find_token
    jnc jump_to
hot_key.done:
    ret

; jump_to: shows the window from DS:SI.
jump_to:
    call set_top
    jmp redraw_window

; home_key: the Home key: the window from body_start.
home_key:
    mov ax, key_home << 8 | at_top
    call check_key
    les ax, [body_start]        ; at_top follows in set_top
    ; on into show_from

; show_from: shows the window from ES:AX.
show_from:
    mov [window_top], ax
    mov [window_top + 2], es
    ; on into redraw_window

; redraw_window: draws all window rows from window_top; the help box goes,
; the scan is due and every window row is dirty. A box that stood from row 0
; covered the title and may reach the status line: both come back too.
;   in:  DS = CS
;   changes: AX, BX, CX, DX, SI, DI, BP, ES; DS = CS after
redraw_window:
    test byte [view_flags], help_shown
    jz .window
    cmp byte [help_row], 0
    jne .window
    call draw_title
    or byte [view_flags], status_due
.window:
    mov ax, 1
    mov cx, [window_rows]
    lds si, [window_top]
    call draw_lines
    and word [view_flags], ~help_shown & 0xFF ; and scrolled_under_help
    mov ax, [view_flags + 1]    ; AL = 0, the byte just cleared; AH = window_rows
    inc ax                      ; rows 1 to window_rows
%if window_rows != view_flags + 2
  %error redraw_window reads window_rows behind the high byte of view_flags
%endif
    ; on into mark_dirty

; mark_dirty: rows AL to AH are the dirty rows; the scan is due.
mark_dirty:
    mov [dirty_first_row], ax
    or byte [view_flags], rescan_due
    ret

; follow_link: the Enter key: shows the window from the selected link's
; anchor when the link is in the window and the anchor exists.
follow_link:
    call link_range
    jc hot_key.done
    mov al, token_link_anchor
    jmp short find_anchor

; end_key: the End key: the last window, its last line on the bottom row.
end_key:
    mov ax, key_end << 8 | at_end
    call check_key
    mov cx, [window_rows]
    lds si, [document_end]
    call lines_back_from
    jmp short redraw_window

; go_back: the Ctrl+Enter key: shows the window from return_point.
go_back:
    les ax, [return_point]
    mov dx, es
    test dx, dx
    jz .done
    cmp ax, [window_top]
    jne show_from
    cmp dx, [window_top + 2]
    jne show_from
.done:
    ret

; line_up: the Up key: one line back, the contents move down one row and
; row 1 is drawn. A window that reaches body_start is drawn whole: when it
; stood just behind an anchor on the first line, that line is already shown.
line_up:
    mov ax, key_up << 8 | at_top
    call check_key
    mov cx, 1
    call lines_back
    test byte [view_flags], at_top
    jnz redraw_window
    mov al, 1
    call scroll_window          ; AH = 0 after the scroll
    lds si, [window_top]
    mov al, 1
    jmp short draw_one_row

; line_down: the Down key: one line on, the contents move up one row and the
; last row is drawn from the line window_rows - 1 lines below the new top.
line_down:
    mov ax, key_down << 8 | at_end
    call check_key
    mov cx, 1
    call lines_forward
    mov al, 0
    call scroll_window
    mov cx, [window_rows]
    push cx                     ; the row to draw
    dec cx
    lds si, [window_top]
    call skip_lines
    pop ax
    ; on into draw_one_row

; draw_one_row: draws the text row AX from DS:SI; its pictures are due.
draw_one_row:
    push ax
    call draw_line
    pop ax
    mov ah, al
    jmp mark_dirty

; page_up: the PgUp key: one window back.
page_up:
    mov ax, key_page_up << 8 | at_top
    call check_key
    mov cx, [window_rows]
back_and_redraw:                ; lines_back CX lines, then the window
    call lines_back
    jmp redraw_window

; page_down: the PgDn key: one window on while two windows of text follow,
; else the last window of the document.
page_down:
    mov ax, key_page_down << 8 | at_end
    call check_key
    mov cx, [window_rows]
    push cx
    shl cx, 1
    call lines_forward
    pop cx
    jmp short back_and_redraw
